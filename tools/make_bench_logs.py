#!/usr/bin/env python3
"""Writes two chat logs for the command-line benchmarks:

  realistic.html  a day of chat as the game writes it: ordinary talk, gains
                  that the meter counts, system lines, the HTML head;
  heavy.html      the costly kinds of line: Shift_JIS (code page 932) lines,
                  dense character references (named ones without their
                  semicolon too), markup inside messages, upper-case tags,
                  lines that almost match, very long lines, CR LF endings.

    python3 tools/make_bench_logs.py FOLDER [MEGABYTES]

MEGABYTES (default 100) is the size of each file. A few MB of lines are made
and then written again and again, so a 1 GB file takes seconds. Deterministic.
"""
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_samples as s  # noqa: E402


def stamp(sec):
    h, m, sc = sec // 3600 % 24, sec // 60 % 60, sec % 60
    return f'<font color="white">[ {h:02d}時 {m:02d}分 {sc:02d}秒 ]</font>'


def realistic_block(rng, count):
    colours = [s.WHITE, s.SYS1, s.SYS2, s.WHISPER, s.CLUB, s.SYS3, s.SYS4, s.TEAM, s.SHOUT, s.GUIDE]
    out = []
    sec = 8 * 3600
    for _ in range(count):
        sec += rng.randint(0, 20)
        roll = rng.random()
        if roll < 0.45:
            msg = f"{rng.choice(s.NAMES)} : {rng.choice(s.CHAT)}"
            colour = rng.choice([s.WHITE, s.CLUB, s.TEAM, s.WHISPER])
        elif roll < 0.85:
            msg = rng.choice(s.gain_messages(rng))
            colour = s.SYS4
        else:
            msg = rng.choice(s.WARNINGS + s.SHOUTS + s.GUIDES)
            colour = rng.choice(colours)
        out.append((stamp(sec) + f'<font color="{colour}">{msg}</font><br>\n').encode("utf-8"))
    return out


ODD = [
    '<b>太字</b>と<i>斜体</i>と<font color="#123456">入れ子</font>',
    '&lt;script&gt;alert(1)&lt;/script&gt; &amp;amp; &#60;&#x3C;&#0;&#xD800;&#1114112;',
    '&hearts&copy&reg&notit &amp&lt&gt &NotNestedGreaterGreater; &CounterClockwiseContourIntegral;',
    '&#x2661;&#9829;&#128512;&#x1F600;' * 8,
    '<a href="x">リンク</a> <img src=x onerror=y> < 未閉じ > <> <<>>',
    '全角　空白　と　数字　１２３　と　ｶﾀｶﾅ',
    'タブ\tと\x01制御\x7f文字と"引用"と\\バックスラッシュ',
]


def heavy_block(rng, count):
    out = []
    sec = 21 * 3600
    for i in range(count):
        sec += rng.randint(0, 3)
        roll = rng.random()
        colour = rng.choice(["#FF64FF", "#ffffff", "#C8FFC8", "ALL", "#94DDFA"])
        if roll < 0.35:
            text = rng.choice(s.CHAT + s.WHISPERS + s.CLUBS + s.TEAMS).replace("&lt;", "<").replace("&gt;", ">")
            text = text.replace("&amp;", "&").replace("&quot;", '"')
            raw = (stamp(sec) + f'<font color="{colour}">{text} ～①㈱</font><br>\r\n').encode("cp932", "replace")
        elif roll < 0.7:
            raw = (stamp(sec) + f'<font color="{colour}">{rng.choice(ODD)}</font><br>\r\n').encode("utf-8")
        elif roll < 0.8:
            raw = (f'<FONT COLOR="WHITE">[{sec // 3600}時{sec // 60 % 60}分]</FONT>'
                   f'<FONT Color="{colour}">{rng.choice(s.CHAT)}</FONT>\r\r\n').encode("utf-8")
        elif roll < 0.9:
            # Almost a chat line: the scanner has to look hard before giving up.
            raw = (stamp(sec) + f"<font color='{colour}'>{rng.choice(s.CHAT)}</font>"
                   + '<font color="white">[' * 5 + "\n").encode("utf-8")
        elif roll < 0.98:
            long_text = "".join(rng.choice(s.CHAT) for _ in range(rng.randint(20, 80)))
            raw = (stamp(sec) + f'<font color="{colour}">{long_text}</font><br>\n').encode("utf-8")
        else:
            raw = rng.choice([b"\n", b"<html><body>\n", b"\xff\xfe\x80 broken \xc3\n"])
        out.append(raw)
    return out


def write(path, lines, megabytes):
    block = b"".join(lines)
    target = megabytes * 1024 * 1024
    with open(path, "wb") as f:
        f.write(s.HEADER.encode("utf-8"))
        written = 0
        while written < target:
            f.write(block)
            written += len(block)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20240614)
    write(folder / "realistic.html", realistic_block(rng, 40000), megabytes)
    write(folder / "heavy.html", heavy_block(rng, 20000), megabytes)


if __name__ == "__main__":
    main()
