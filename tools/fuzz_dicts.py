#!/usr/bin/env python3
"""Writes the libFuzzer dictionaries in fuzz/dict/ (tokens as UTF-8 bytes,
escaped as libFuzzer reads them). Run from the repository root."""
import pathlib

DICTS = {
    "log_line": [
        '<font color="white">', '<font color="', '">', "</font>", "<br>", "[", "]", " ", "\r",
        "時", "分", "秒", "　", "&amp;", "&#x", "&#", ";", "&hearts;", "&NewLine;", "<", ">", "\xef\xbb\xbf",
    ],
    "meter": [
        "ルーン", "経験値が", "上がりました", "[偽・月の女王の軍の地図の切れ端]", "アイテムを", "手に入れました",
        "個獲得しました", "経験値100億が差引かれ、経験の聖水1個を獲得しました", "[ELSO", "ポイント]を[", "]個獲得しました",
        "[ELSOスクロール(", "ポイント)]", "個獲得", "万", "ELSOを", "追加で", "獲得しました", "[ルビコナコアの粉]を[",
        "[ルビコナコアの結晶]を[", "時間", "分", "秒", ",", "１２３", "٣", "魔法の目",
    ],
    "magic_eye": [
        "魔法の目を使用しました", "魔法の目の持続時間が保存されました", "持続時間", "[", "]", "時間", "分", "秒", "(", ")", "\\",
    ],
    "json": [
        "{", "}", "[", "]", '"', ":", ",", "true", "false", "null", "-0.0", "1e308", "1e-320", "\\u0000", "\\ud800",
        '"task_rules"', '"id"', '"title"', '"keyword"', '"task_type"', '"daily"', '"weekly"', '"target_count"',
        '"color"', '"progress"', '"period"', '"count"', '"character"', '"map_logs"', '"tab_order"', '"tab_labels"',
        '"selected_tab"', '"window_geometry"', '"overlay_alpha"', '"sound_volume"', '"meter_visibility"',
        '"log_dir"', "\xef\xbb\xbf", "\\",
    ],
    "hotkey": ["Ctrl", "Control", "Alt", "Shift", "+", "-", "F1", "F12", "ｑ", "ß", " ", "　"],
    "command_line": ["--dir", "--interval-ms", "--help", "-h", "--", "=", "\x00", "--json", "--patterns",
                     "--from-start", "-", "_", "１"],
}


def escape(token: str) -> str:
    out = []
    for b in token.encode("utf-8"):
        c = chr(b)
        if c in '"\\' or b < 0x20 or b > 0x7E:
            out.append("\\x%02X" % b)
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def main() -> None:
    folder = pathlib.Path("fuzz/dict")
    folder.mkdir(parents=True, exist_ok=True)
    for name, tokens in DICTS.items():
        text = "".join(escape(t) + "\n" for t in tokens)
        (folder / f"{name}.dict").write_text(text, encoding="ascii")


if __name__ == "__main__":
    main()
