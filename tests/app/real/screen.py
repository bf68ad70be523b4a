#!/usr/bin/env python3
"""Reads the viewer's main window off an X screen dump (xwd -root).

    screen.py reset-button DUMP X Y W H   centre of "表示リセット", or nothing
    screen.py alerted DUMP X Y W H        exit 0 when an alerted line is shown
    screen.py top-row DUMP X Y W H        a digest of the row above the buttons

X Y W H: the window's place on the screen (xwininfo). The buttons are found
by the theme's colours, not by a layout worked out here: the accent button
"計測画面" is the first of the action row, "表示リセット" the next button.
"""
import hashlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "scripts"))
from xwd_to_png import convert  # noqa: E402

ACCENT = (0x4F, 0x76, 0xFF)
BORDER = (0x4A, 0x3A, 0x70)
BACKGROUND = (0x16, 0x11, 0x26)
ALERT_LINE = (0x3A, 0x2C, 0x08)


class Window:
    def __init__(self, dump, x, y, w, h):
        self.w, self.h, self.rgb = convert(open(dump, "rb").read(), (w, h, x, y))
        self.x, self.y = x, y

    def at(self, x, y):
        i = y * (self.w * 3 + 1) + 1 + x * 3
        return tuple(self.rgb[i:i + 3])

    def first(self, colour):
        for y in range(self.h):
            for x in range(self.w):
                if self.at(x, y) == colour:
                    return x, y
        return None


def reset_button(win):
    start = win.first(ACCENT)
    if not start:
        return None
    x0, y0 = start
    y1 = y0
    while y1 + 1 < win.h and win.at(x0 + 1, y1 + 1) == ACCENT:
        y1 += 1
    # A row inside the buttons' padding, above their text.
    row = y0 + 2
    x = x0
    while x < win.w and win.at(x, row) == ACCENT:
        x += 1
    while x < win.w and win.at(x, row) == BACKGROUND:
        x += 1
    if x >= win.w or win.at(x, row) != BORDER:
        return None
    left = x
    x += 1
    while x + 1 < win.w and not (win.at(x, row) == BORDER and win.at(x + 1, row) == BACKGROUND):
        x += 1
    if x + 1 >= win.w:
        return None
    return win.x + (left + x) // 2, win.y + (y0 + y1) // 2


def main():
    what, dump = sys.argv[1], sys.argv[2]
    win = Window(dump, *(int(v) for v in sys.argv[3:7]))
    if what == "reset-button":
        at = reset_button(win)
        if at:
            print(*at)
    elif what == "alerted":
        sys.exit(0 if win.first(ALERT_LINE) else 1)
    elif what == "top-row":
        start = win.first(ACCENT)
        rows = start[1] if start else win.h
        print(hashlib.sha1(win.rgb[: rows * (win.w * 3 + 1)]).hexdigest())
    else:
        sys.exit("unknown question: " + what)


if __name__ == "__main__":
    main()
