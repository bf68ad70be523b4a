#!/usr/bin/env python3
"""Plays the game's part for a demonstration: appends chat lines to today's
chat-log file in a folder at a steady pace, so that the viewer can be seen
following the log live.

    python3 scripts/demo_writer.py FOLDER [--interval SECONDS] [--backlog N] [--count N]

The lines are taken, in a loop, from the sample logs already in FOLDER
(ZolvaChatLog_*.html), with their time brackets set to the current time.
Today's file is named for the local date ("ZolvaChatLog_YYYY_MM_DD.html"),
so it is the newest file of the folder; at midnight the writer moves on to
the next day's file. First it writes a backlog of lines at once (what the
game wrote before the viewer started), then one line every interval.
Standard library only; stop it with Ctrl+C.
"""
import argparse
import re
import sys
import time
from datetime import datetime
from pathlib import Path

HEADER = ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=utf-8">'
          '<title>Zolva Chat Log</title></head><body bgcolor="#000000">\n')
TIME_RE = re.compile(r"\[\s*\d+\s*時\s*\d+\s*分\s*\d+\s*秒\s*\]")


def decode(raw):
    for encoding in ("utf-8", "cp932"):
        try:
            return raw.decode(encoding), encoding
        except UnicodeDecodeError:
            pass
    return raw.decode("utf-8", "replace"), "utf-8"


def sample_lines(folder, today_name):
    """Chat lines of the sample files, each with the encoding it was written in."""
    lines = []
    for path in sorted(folder.glob("ZolvaChatLog_*.html")):
        if path.name == today_name:
            continue
        for raw in path.read_bytes().split(b"\n"):
            text, encoding = decode(raw.rstrip(b"\r"))
            if TIME_RE.search(text) and "<font" in text:
                lines.append((text, encoding))
    return lines


def stamped(text, encoding, now):
    bracket = f"[ {now.hour:02d}時 {now.minute:02d}分 {now.second:02d}秒 ]"
    return (TIME_RE.sub(bracket, text, count=1) + "\n").encode(encoding, "replace")


def append(folder, data):
    path = folder / datetime.now().strftime("ZolvaChatLog_%Y_%m_%d.html")
    with open(path, "ab") as out:
        if out.tell() == 0:
            out.write(HEADER.encode("utf-8"))
        out.write(data)
        out.flush()
    return path


def main():
    parser = argparse.ArgumentParser(description="Append demo chat lines to today's Zolva chat log.")
    parser.add_argument("folder", type=Path, help="log folder holding sample ZolvaChatLog_*.html files")
    parser.add_argument("--interval", type=float, default=1.5, help="seconds between lines (default 1.5)")
    parser.add_argument("--backlog", type=int, default=60, help="lines written at once at the start (default 60)")
    parser.add_argument("--count", type=int, default=0, help="stop after this many lines (default: never)")
    args = parser.parse_args()

    today_name = datetime.now().strftime("ZolvaChatLog_%Y_%m_%d.html")
    lines = sample_lines(args.folder, today_name)
    if not lines:
        sys.exit(f"no sample chat lines in {args.folder}")
    written = 0
    try:
        # The backlog reads as the last minutes of play, 20 s a line.
        start = datetime.now().timestamp() - 20 * args.backlog
        backlog = b"".join(stamped(t, e, datetime.fromtimestamp(start + 20 * i))
                           for i, (t, e) in enumerate(lines[: args.backlog]))
        path = append(args.folder, backlog)
        written = min(args.backlog, len(lines))
        print(f"demo writer: {written} lines written to {path}, then one every {args.interval:g} s", flush=True)
        while not args.count or written < args.count:
            time.sleep(args.interval)
            text, encoding = lines[written % len(lines)]
            append(args.folder, stamped(text, encoding, datetime.now()))
            written += 1
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
