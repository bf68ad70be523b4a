#!/usr/bin/env python3
"""Writes the sample chat-log folder samples/logs: three days of made-up chat
in the game's HTML line format, covering every message colour with a tab of
its own, a few other colours, character references, one line in Shift_JIS,
the gain and magic-eye sentences that the meter reads, and on the Sunday the
contest hour (22:00-22:59) naming the maps of the template pattern file.

    python3 tools/make_samples.py [folder]

Deterministic: the same folder comes out every time.
"""
import random
import sys
from pathlib import Path

HEADER = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8">'
          '<title>Zolva Chat Log</title></head><body bgcolor="#000000">\n')

WHITE, SYS1, SYS2, WHISPER, CLUB = "#ffffff", "#ff64ff", "#ff6464", "#c896c8", "#94ddfa"
SYS3, SYS4, TEAM = "#c8ffc8", "#64ff80", "#f7b73c"
SHOUT, GUIDE = "#ffff00", "#8080ff"  # colours without a default tab label

NAMES = ["ルナ", "カイト", "みずき", "Grimm", "ソラ", "ベル", "紅葉", "Yuki"]

CHAT = [
    "おはようございます！", "今日はどこで狩りますか？", "北の砦、人が多いですね", "ポーション分けてもらえませんか",
    "ありがとう！助かりました", "そろそろ落ちます、おつかれさまでした", "新しい装備いい感じです",
    "ボス湧きまであと5分", "誰か月の女王の地図の切れ端いりませんか？", "パーティ募集中 &lt;Lv80以上&gt;",
    "Tom &amp; Jerry ごっこ中", "&quot;聖水&quot;っていくらで売れます？", "&hearts; ありがとう &#x2661;",
    "&copy Zolva運営 のお知らせ読みました？", "5 &lt; 7 &gt; 3", "ｷﾀ━(ﾟ∀ﾟ)━!", "ｗｗｗ　了解です　",
]
WHISPERS = ["さっきはありがとう", "あとでトレードしませんか", "ギルドに入りませんか？"]
CLUBS = ["今夜の争奪戦、集合は21:50です", "クラブ倉庫に素材入れておきました", "明日はメンテですよ"]
TEAMS = ["右から回ります", "回復お願いします", "ボス残り半分！", "ナイス！"]
WARNINGS = ["所持重量が80%を超えました", "この地域では攻撃できません", "接続が不安定です"]
SHOUTS = ["【売】エルソスクロール 安くします", "【買】ルビコナコアの結晶 高価買取"]
GUIDES = ["【ガイド】魔法の目は使用中のみ効果時間が減ります"]


def gain_messages(rng):
    return [
        f"経験値が {rng.randint(1000, 90000):,} 上がりました",
        f"ルーン経験値が {rng.randint(10, 3000):,} 上がりました",
        "[偽・月の女王の軍の地図の切れ端] アイテムを手に入れました",
        f"[偽・月の女王の軍の地図の切れ端] アイテムを {rng.randint(2, 5)} 個獲得しました",
        f"[ELSO {rng.choice([100, 500, 1000])} ポイント]を[{rng.randint(1, 3)}]個獲得しました",
        f"[ELSOスクロール({rng.choice(['500', '1,000'])}ポイント)] アイテムを {rng.randint(1, 4)}個獲得しました",
        f"{rng.choice(['1.5', '2', '12.5'])}万ELSOを獲得しました",
        f"{rng.randint(100, 5000):,} ELSOを追加で獲得しました",
        f"[ルビコナコアの粉]を[{rng.randint(1, 9)}]個獲得しました",
        f"[ルビコナコアの結晶]を[{rng.randint(1, 2)}]個獲得しました",
    ]


def line(sec, colour, message):
    h, m, s = sec // 3600, sec // 60 % 60, sec % 60
    return (f'<font color="white">[ {h:02d}時 {m:02d}分 {s:02d}秒 ]</font>'
            f'<font color="{colour}">{message}</font><br>\n')


def chat_day(rng, start, end, count):
    """(seconds, colour, message) tuples of ordinary play between start and end."""
    out = []
    for sec in sorted(rng.sample(range(start, end), count)):
        roll = rng.random()
        if roll < 0.30:
            out.append((sec, WHITE, f"{rng.choice(NAMES)}: {rng.choice(CHAT)}"))
        elif roll < 0.45:
            colour = SYS3 if rng.random() < 0.6 else SYS4
            out.append((sec, colour, rng.choice(gain_messages(rng))))
        elif roll < 0.52:
            out.append((sec, WHISPER, f"{rng.choice(NAMES)}からの耳打ち: {rng.choice(WHISPERS)}"))
        elif roll < 0.62:
            out.append((sec, CLUB, f"[クラブ] {rng.choice(NAMES)}: {rng.choice(CLUBS)}"))
        elif roll < 0.74:
            out.append((sec, TEAM, f"[チーム] {rng.choice(NAMES)}: {rng.choice(TEAMS)}"))
        elif roll < 0.82:
            out.append((sec, SYS2, rng.choice(WARNINGS)))
        elif roll < 0.90:
            out.append((sec, SHOUT, f"{rng.choice(NAMES)}の叫び: {rng.choice(SHOUTS)}"))
        elif roll < 0.93:
            out.append((sec, GUIDE, rng.choice(GUIDES)))
        else:
            out.append((sec, SYS1, f"{rng.choice(NAMES)}がログインしました"))
    return out


def magic_eye(sec_start, minutes_used):
    return [
        (sec_start, SYS1, "魔法の目を使用しました。[1時間 30分 0秒]"),
        (sec_start + minutes_used * 60, SYS1,
         f"魔法の目の持続時間が保存されました。(持続時間: [{90 - minutes_used - 1}分 {60 - 15}秒])"),
    ]


def contest_hour(rng):
    out = [(21 * 3600 + 58 * 60, CLUB, "[クラブ] ルナ: 争奪戦まもなく開始！")]
    maps = ["MAP02", "MAP03", "MAP01"]
    for i, name in enumerate(maps):
        sec = 22 * 3600 + (2 + i * 18) * 60 + rng.randint(0, 50)
        out.append((sec, SYS1, f"争奪戦: &lt;{name} log keyword&gt; が開始されました"))
        out.append((sec + 30, CLUB, f"[クラブ] カイト: {name}きた、{'左' if i % 2 else '右'}から行こう"))
    out.append((22 * 3600 + 59 * 60 + 30, SYS1, "争奪戦が終了しました"))
    return out


def write_day(folder, name, entries, sjis_messages=()):
    data = bytearray(HEADER.encode("utf-8"))
    for sec, colour, message in sorted(entries):
        data += line(sec, colour, message).encode("shift_jis" if message in sjis_messages else "utf-8")
    data += b"</body></html>\n"
    (folder / name).write_bytes(bytes(data))


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "samples" / "logs"
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(20250613)

    fri = chat_day(rng, 19 * 3600, 23 * 3600, 140) + magic_eye(20 * 3600 + 5 * 60, 47)
    fri.append((23 * 3600 + 10, SYS3, "経験値100億が差引かれ、経験の聖水1個を獲得しました"))
    write_day(folder, "ZolvaChatLog_2025_06_13.html", fri)

    sat = chat_day(rng, 10 * 3600, 24 * 3600 - 1, 220) + magic_eye(13 * 3600, 30)
    # One line as an older client wrote it: Shift_JIS instead of UTF-8.
    old_client = "ソラ: 昨日の争奪戦おつかれさまでした（Shift_JISの行）"
    sat.append((12 * 3600, WHITE, old_client))
    sat.append((12 * 3600 + 5, "#FFFFFF", "Grimm: colour written in capitals"))
    write_day(folder, "ZolvaChatLog_2025_06_14.html", sat, sjis_messages=(old_client,))

    sun = chat_day(rng, 20 * 3600, 23 * 3600 + 30 * 60, 180) + contest_hour(rng) + magic_eye(21 * 3600, 20)
    write_day(folder, "ZolvaChatLog_2025_06_15.html", sun)
    for f in sorted(folder.iterdir()):
        print(f"{f} ({f.stat().st_size} bytes)")


if __name__ == "__main__":
    main()
