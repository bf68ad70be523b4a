#!/usr/bin/env bash
# Retakes the screenshots in docs/ from the real viewer on a virtual X server
# (Xvfb, openbox, trayer, and xcompmgr so that the overlays' transparent
# parts show what is beneath them), with the sample logs, a few task rules and a few
# earlier meter sessions in the history, as a player would have after a week.
#
#   bash scripts/screenshots.sh [OUT_DIR]        # default: docs/
#   SCALE=1.5 bash scripts/screenshots.sh /tmp/big   # at a larger size, to look at
#   SCREEN=1920x1080 SCALE=1.5 bash scripts/screenshots.sh /tmp/laptop   # a 150 % laptop
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(mkdir -p "${1:-docs}" && cd "${1:-docs}" && pwd)
viewer=$root/build/src/ZolvaLogViewer
probe=$root/build/tests/desktop/real/x11_probe  # finds windows by their titles
[[ -x $viewer && -x $probe ]] || { echo "build the viewer and x11_probe first (bash scripts/build.sh)"; exit 1; }
command -v xcompmgr >/dev/null || { echo "xcompmgr is needed (apt-get install -y xcompmgr)"; exit 1; }

work=$(mktemp -d -t zolva-shots-XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/prog" "$work/game" "$work/home"
cp "$viewer" "$work/prog/"
cp -r resources "$work/prog/resources"
cp -r samples/logs "$work/logs"
cp samples/triggers.json "$work/prog/triggers.json"
touch "$work/game/ソラ.profile"
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
rules = [
    ("デイリーボス討伐", "ボス", "daily", 3, "#ffd0a8"),
    ("経験値稼ぎ", "経験値が", "daily", 20, "#bcd8ff"),
    ("クラブ活動", "[クラブ]", "weekly", 10, "#c8ffc8"),
    ("北の砦で素材集め（クラブ倉庫に納品）", "素材", "weekly", 30, "#94f0fa"),
    ("売り叫びチェック", "【売】", "daily", 4, "#e04050"),
]
cfg = {
    "zolva_install_dir": work + "/game",
    "task_rules": [{"id": "r%d" % i, "title": t, "keyword": k, "task_type": ty, "target_count": n, "color": c}
                   for i, (t, k, ty, n, c) in enumerate(rules)],
    "tab_sound_enabled": {"#c896c8": True, "#f7b73c": True},
    "window_geometry": "1200x640+10+40",
    "show_meter_window": True, "meter_window_geometry": "900x620+20+40",
    "show_tasks_window": True, "tasks_window_geometry": "940x520+40+60",
    "show_tasks_overlay_window": True, "tasks_overlay_window_geometry": "310x560+960+40",
    "show_abandon_window": True, "abandon_window_geometry": "980x520+60+80",
    "show_history_window": True, "history_window_geometry": "860x560+80+100",
    "show_trigger_window": True, "trigger_window_geometry": "1000x680+100+120",
    # Below the other windows until the main window is moved beneath them.
    "trigger_text_overlay_geometry": "540x160+600+830", "trigger_timer_overlay_geometry": "260x110+1130+830",
}
json.dump(cfg, open(work + "/prog/ZolvaLogViewer.config.json", "w", encoding="utf-8"), ensure_ascii=False)

# Sessions of the last day and a half, in the history file's first layout: the
# viewer brings it up to date as it opens it.
import sqlite3
from datetime import datetime, timedelta
db = sqlite3.connect(work + "/prog/ZolvaLogViewer.history.sqlite3")
db.execute("CREATE TABLE sessions(id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT NOT NULL,"
           " character TEXT NOT NULL, running_sec INTEGER NOT NULL, exp TEXT NOT NULL, rune TEXT NOT NULL,"
           " kills TEXT NOT NULL, elso TEXT NOT NULL, map_fragments TEXT NOT NULL,"
           " rubicona_powder TEXT NOT NULL, rubicona_crystal TEXT NOT NULL, holy_waters TEXT NOT NULL,"
           " minutes TEXT NOT NULL)")
db.execute("PRAGMA user_version=1")
now = datetime.now().replace(second=0, microsecond=0)
sessions = [  # started hours before now, character, minutes, experience per minute
    (-1.5, "ソラ", 95, 4_100_000), (-4.0, "ソラ", 40, 5_200_000), (-7.5, "ミナト", 62, 2_300_000),
    (-22.0, "ソラ", 130, 3_800_000), (-26.0, "ミナト", 48, 2_700_000), (-30.5, "ソラ", 75, 4_600_000),
]
for back, who, length, rate in sessions:
    start = now + timedelta(hours=back)
    minutes = [(m, rate + (m * 7919 % 13 - 6) * rate // 20, 20 + m * 31 % 9) for m in range(length)]
    exp = sum(e for _, e, _ in minutes)
    kills = sum(k for _, _, k in minutes)
    db.execute("INSERT INTO sessions(started, ended, character, running_sec, exp, rune, kills, elso,"
               " map_fragments, rubicona_powder, rubicona_crystal, holy_waters, minutes)"
               " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
               (start.strftime("%Y-%m-%dT%H:%M:%S"), (start + timedelta(minutes=length)).strftime("%Y-%m-%dT%H:%M:%S"),
                who, length * 60, str(exp), str(exp // 9), str(kills), str(length * 3000), str(length // 7),
                str(length * 2), str(length // 15), str(length // 30),
                ";".join(f"{m}:{e}:{k}" for m, e, k in minutes)))
db.commit()
db.close()
PY

Xvfb -displayfd 3 -screen 0 "${SCREEN:-1400x1000}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") HOME=$work/home QT_QPA_PLATFORM=xcb
[[ -n ${SCALE:-} ]] && export QT_SCALE_FACTOR=$SCALE
openbox >/dev/null 2>&1 &
pids+=($!)
xcompmgr >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --height 32 >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
python3 scripts/demo_writer.py "$work/logs" >/dev/null 2>&1 &
pids+=($!)
writer=$!
(cd "$work/prog" && ./ZolvaLogViewer --dir "$work/logs" >"$work/viewer.log" 2>&1) &
pids+=($!)

window() {  # title -> managed window id, waiting for it
  for _ in $(seq 100); do
    id=$("$probe" window "$1" | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# The screen as the compositing manager drew it, through the probe: xwd reads
# a screen of mixed depths (the overlays are 32 bits deep) window by window,
# without what shows through.
screen_png() {  # [--crop WxH+X+Y]
  "$probe" screen-dump | python3 scripts/xwd_to_png.py "$@"
}
shot() {  # title file: the window with its frame
  local id
  id=$(window "$1") || { echo "no window '$1'"; return 1; }
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  sleep 0.8
  read -r fx fy fw fh < <("$probe" frame "$id")
  screen_png --crop "${fw}x${fh}+${fx}+${fy}" >"$out/$2"
  echo "$out/$2"
}
overlay_shot() {  # title file: the screen where the overlay is, as composited
  # An overlay never takes the focus: activating it only waits in vain.
  local id
  id=$(window "$1") || { echo "no window '$1'"; return 1; }
  geometry "$id"
  screen_png --crop "${WIDTH}x${HEIGHT}+${X}+${Y}" >"$out/$2"
  echo "$out/$2"
}
geometry() {  # window id -> X Y WIDTH HEIGHT of its client area on the screen
  # (xdotool's own figures count openbox's title bar twice)
  eval "$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *\([0-9-]*\)/X=\1/p
    s/.*Absolute upper-left Y: *\([0-9-]*\)/Y=\1/p; s/.*Width: *\([0-9]*\)/WIDTH=\1/p
    s/.*Height: *\([0-9]*\)/HEIGHT=\1/p')"
}
sleep 4
xdotool key ctrl+alt+s  # the meter runs while the demo writer adds lines
# The farming the sample lines hold little of: experience every few seconds,
# for a few minutes of bars in the chart.
python3 - "$work/logs" <<'PY'
import random, sys, time
from datetime import datetime
from pathlib import Path
random.seed(7)
end = time.time() + 150
while time.time() < end:
    now = datetime.now()
    line = (f'<font color="white">[ {now.hour:02d}時 {now.minute:02d}分 {now.second:02d}秒 ]</font>'
            f'<font color="#64ff80">経験値が {random.randint(60, 140) * 1000:,} 上がりました</font><br>\n')
    with open(Path(sys.argv[1]) / now.strftime("ZolvaChatLog_%Y_%m_%d.html"), "ab") as out:
        out.write(line.encode("utf-8"))
    time.sleep(3)
PY
shot "計測画面" meter_window.png
xdotool key ctrl+alt+s  # stopped: the session goes into the history window
sleep 1
# A session chosen, so that its minutes show in the right-hand chart.
id=$(window "計測履歴")
geometry "$id"
read -r dx dy < <(python3 -c "s = ${SCALE:-1}; print(int(60 * s), int(118 * s))")
xdotool windowactivate --sync "$id" mousemove $((X + dx)) $((Y + dy)) click 1
shot "計測履歴" history_window.png
shot "課題管理画面" task_manager.png
shot "課題追跡画面" task_tracker.png
# The contest window after analysing a past Sunday: its "ログファイル解析"
# button (second at the bottom left), then the file typed into the picker.
id=$(window "争奪戦補助")
xdotool windowactivate --sync "$id"
geometry "$id"
read -r dx dy < <(python3 -c "s = ${SCALE:-1}; print(int(212 * s), int(27 * s))")
xdotool mousemove $((X + dx)) $((Y + HEIGHT - dy)) click 1
sleep 3
xdotool type --delay 20 "$work/logs/ZolvaChatLog_2025_06_15.html"
sleep 0.5
xdotool key Return
sleep 3
shot "争奪戦補助" contest_window.png
shot "Zolva ログビューア" main_window.png
# The settings dialog from the tray menu, as in overlay mode.
icon=$("$probe" tray-icon ZolvaLogViewer)
# shellcheck disable=SC2086
xdotool mousemove $icon click 3
sleep 0.8
# The menu is not a window of its own: the screen down to the main window's foot.
geometry "$(window "Zolva ログビューア")"
read -r screen_w _ < <(xdotool getdisplaygeometry)
screen_png --crop "${screen_w}x$((Y + HEIGHT + 16))+0+0" >"$out/tray_menu.png"
echo "$out/tray_menu.png"
xdotool key Up Up Return
shot "設定" settings_dialog.png
xdotool key Escape
sleep 0.5
shot "トリガー管理" trigger_window.png
# Lines that the sample triggers answer, over the main window moved beneath
# the overlays: texts stacked on their overlay, two timers on theirs. The demo
# writer stops first, so that its lines neither crowd them out nor end the
# magic eye's timer.
kill "$writer" 2>/dev/null || true
id=$(window "Zolva ログビューア")
xdotool windowactivate --sync "$id" windowmove --sync "$id" 480 330 2>/dev/null || true
python3 - "$work/logs" <<'PY'
import sys
from datetime import datetime
from pathlib import Path
now = datetime.now()
t = f'<font color="white">[ {now.hour:02d}時 {now.minute:02d}分 {now.second:02d}秒 ]</font>'
lines = [("#ffffff", "ボス湧きまであと5分"), ("#ffffff", "魔法の目を使用しました"),
         ("#c896c8", "ミナトからの耳打ち: 北の砦で待ってるね")]
with open(Path(sys.argv[1]) / now.strftime("ZolvaChatLog_%Y_%m_%d.html"), "ab") as out:
    for color, text in lines:
        out.write(f'{t}<font color="{color}">{text}</font><br>\n'.encode("utf-8"))
PY
window "タイマー表示" >/dev/null
sleep 1.5  # a tick or two: the texts last four seconds and more
overlay_shot "トリガー表示" trigger_overlay.png
overlay_shot "タイマー表示" timer_overlay.png
