#!/usr/bin/env bash
# "表示リセット" clicked in the real viewer on a private Xvfb display with
# openbox, with an alert word stored and alerted lines in view, the history
# window reopened at start: the viewer must redisplay the day, go on
# following it (a later line with the word sounds the alert, captured through
# an ALSA "file" device) and end cleanly when its window is closed. Runs the
# sanitized viewer too, so every wait is on a state, with generous bounds.
# Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
viewer=$1 src=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool xwininfo xwd python3; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd)
prog=$out/prog
mkdir -p "$prog" "$out/home" "$out/logs"
cp "$viewer" "$prog/"
cp -r "$src/resources" "$prog/resources"
# Today's log: a sample day, ending on lines with the word.
today=$out/logs/ZolvaChatLog_$(date +%Y_%m_%d).html
cp "$src/samples/logs/ZolvaChatLog_2025_06_15.html" "$today"
say() { printf '<font color="white">[ 23時 59分 %02d秒 ]</font><font color="#ffffff">%s</font><br>\n' "$1" "$2" >>"$today"; }
for s in 1 2 3; do say "$s" "Grimm: line $s"; done
cat >"$prog/ZolvaLogViewer.config.json" <<JSON
{"alert_keywords": ["grimm"], "sound_volume": 0.5, "window_geometry": "1000x600+20+40",
 "show_history_window": true, "history_window_geometry": "800x250+20+720"}
JSON
cat >"$out/asound.conf" <<ALSA
pcm.!default { type file; slave { pcm { type null } } file "$out/sound.raw" format "raw" }
ALSA

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 300); do [[ -s $out/display ]] && break; sleep 0.2; done
[[ -s $out/display ]] || { echo "FAILED: Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$out/display")
export DISPLAY HOME=$out/home ALSA_CONFIG_PATH=$out/asound.conf QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)

"$prog/ZolvaLogViewer" --dir "$out/logs" --interval-ms 200 >"$out/viewer.log" 2>&1 &
viewer_pid=$!
pids+=("$viewer_pid")

fail() {
  echo "FAILED: $1"
  kill -0 "$viewer_pid" 2>/dev/null || echo "(the viewer is gone)"
  cat "$out/viewer.log"
  exit 1
}
# Polls a command every half second for up to $1 seconds.
wait_for() {
  local bound=$1
  shift
  for _ in $(seq $((bound * 2))); do
    "$@" && kill -0 "$viewer_pid" 2>/dev/null && return 0
    kill -0 "$viewer_pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 1
}
main_window() { xdotool search --onlyvisible --name '^Zolva ログビューア$' 2>/dev/null | head -1; }
place=""
# The window's place as the screen shows it (xdotool counts the frame twice).
locate() {
  local win info
  win=$(main_window)
  [[ -n $win ]] || return 1
  info=$(xwininfo -id "$win") || return 1
  place="$(awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width:/ {w=$NF}
    /Height:/ {h=$NF} END {print x, y, w, h}' <<<"$info")"
}
ask() {  # question -> the answer of screen.py about the main window now
  xwd -root -silent >"$out/screen.xwd" || return 1
  # shellcheck disable=SC2086
  python3 "$here/screen.py" "$1" "$out/screen.xwd" $place
}

wait_for 180 locate || fail "the viewer's window did not appear"
# The first tick has shown the day, its alerted lines among them.
wait_for 180 ask alerted || fail "no alerted line was shown"
locate
button=$(ask reset-button)
[[ -n $button ]] || fail "no \"表示リセット\" button found in the window"
before=$(ask top-row)

# shellcheck disable=SC2086
xdotool mousemove $button click 1
# The status line changes once the redisplay is done.
changed() {
  local now
  now=$(ask top-row) && [[ -n $now && $now != "$before" ]]
}
wait_for 180 changed || fail "the status line did not change after the click"
echo "ok: redisplayed"

# Following goes on: a later line with the word sounds the alert.
sounded() { [[ -s $out/sound.raw ]]; }
say 10 "Grimm: after the redisplay"
wait_for 180 sounded || fail "a line with the word after the redisplay did not sound"
echo "ok: a line after the redisplay sounded the alert"

# A clean end: the sanitized viewer reports what it found when it exits.
timeout 60 xdotool windowactivate --sync "$(main_window)" key alt+F4
status=timeout
for _ in $(seq 360); do
  if ! kill -0 "$viewer_pid" 2>/dev/null; then
    wait "$viewer_pid"
    status=$?
    break
  fi
  sleep 0.5
done
[[ $status == 0 ]] || fail "the viewer ended with status $status"
echo "ok: the viewer ended cleanly"
