#!/usr/bin/env bash
# The player's triggers in the real viewer on a private Xvfb display with
# openbox: a line that fires a trigger puts its text on the trigger overlay
# over a window beneath, and clicks on the overlay still reach that window;
# the trigger's timer runs on the timer overlay, is kept beside the
# configuration, comes back after a restart and ends.
# Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
viewer=$1 probe=$2 src=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd)
source "$here/display.sh"
prepare_viewer "$viewer" "$src"
cat >"$prog/ZolvaLogViewer.config.json" <<JSON
{"window_geometry": "900x300+40+600",
 "trigger_text_overlay_geometry": "600x200+300+150", "trigger_timer_overlay_geometry": "300x120+1200+150"}
JSON
cat >"$prog/triggers.json" <<JSON
{"schema": 1, "triggers": [{"id": "0000000000000001", "name": "ボス", "kind": "words", "words": ["ボスが出現"],
  "show": {"on": true, "text": "{0}!", "color": "#ff4040", "size": 40, "seconds": 30},
  "timer": {"on": true, "name": "ボス", "seconds": 40, "text": "ボス再出現", "warn_before_seconds": 10,
            "warn_text": "まもなく", "repeat": "restart"}}]}
JSON

pids=()
trap stop_pids EXIT
start_display "$out" 1600x900 || exit 1
export HOME=$out/home QT_QPA_PLATFORM=xcb

failed=0
say() {
  printf '<font color="white">[ 12時 00分 00秒 ]</font><font color="#ffffff">%s</font><br>\n' "$1" >>"$log"
}
timers() {  # the names of the stored timers, one a line
  python3 -c 'import json, sys
try: doc = json.load(open(sys.argv[1], encoding="utf-8"))
except Exception: doc = {}
for t in (doc.get("timers") or []): print(t.get("name"))' "$prog/trigger_timers.json"
}
timer_stored() { [[ $(timers) == ボス ]]; }
no_timer_stored() { [[ -f $prog/trigger_timers.json && -z $(timers) ]]; }

"$probe" catch-clicks >"$out/clicks" &
pids+=($!)
await grep -q ready "$out/clicks"
start_viewer viewer.log

# The first tick's lines are a catch-up that fires nothing: the line is said
# again until one comes after it.
# A firing line, said again only when a busy machine showed no overlay for it
# within 20 s.
fired() { say "ボスが出現しました"; AWAIT_SECONDS=20 await has_window "トリガー表示"; }
if await fired; then ok "the trigger's text opened the trigger overlay"; else
  bad "no trigger overlay after a firing line"
fi
for title in トリガー表示 タイマー表示; do
  await has_window "$title" || { bad "no window '$title'"; continue; }
  await click_through "$title" && ok "'$title' has an empty input region" || bad "'$title' takes input"
done
bare_x=1500 bare_y=850
clicked 600 250 && ok "a click on the trigger overlay reaches the window beneath" ||
  bad "the trigger overlay took the click"
clicked 1350 200 && ok "a click on the timer overlay reaches the window beneath" ||
  bad "the timer overlay took the click"
await timer_stored && ok "the running timer is stored" || bad "no timer in trigger_timers.json ($(timers))"

# A restart: the timer comes back by itself, then runs out.
stop_viewer
await no_window "タイマー表示"
start_viewer viewer2.log
if await has_window "タイマー表示"; then ok "the timer overlay is back after the restart"; else
  bad "no timer overlay after the restart"
fi
timer_stored && ok "the timer is still stored after the restart" || bad "the restart lost the timer"
AWAIT_SECONDS=90 await no_timer_stored && ok "the timer ended and is no longer stored" ||
  bad "the timer did not end ($(timers))"
exit $failed
