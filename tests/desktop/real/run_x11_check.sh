#!/usr/bin/env bash
# The real viewer on a private Xvfb display with openbox and a notification
# area: the overlay hotkey (a press, and a 2 s hold that must flip exactly
# once), the empty input region of an overlaid window, the notification sound
# captured through an ALSA "file" device and compared with a computation of
# its own; then a restart with overlay mode stored on and every sub-window
# open, where a click on each window must reach the window beneath, the
# settings dialog opened from the tray must come up above them, take clicks
# and the focus, and a sound device that never finishes closing must cost
# one chime only.
# Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
viewer=$1 probe=$2 src=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xdotool python3 trayer; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd)
prog=$out/prog
mkdir -p "$prog" "$out/home"
cp "$viewer" "$prog/"
cp -r "$src/resources" "$prog/resources"
cp -r "$src/samples/logs" "$out/logs"
cat >"$prog/ZolvaLogViewer.config.json" <<JSON
{"tab_sound_enabled": {"#ffffff": true}, "sound_volume": 0.5}
JSON
cat >"$out/asound.conf" <<ALSA
pcm.!default { type file; slave { pcm { type null } } file "$out/sound.raw" format "raw" }
ALSA
# Takes every byte, then keeps the device from closing for 20 s.
cat >"$out/stuck.conf" <<ALSA
pcm.!default { type file; slave { pcm { type null } } file "|sh -c 'cat >>$out/stuck.raw; exec sleep 20'" format "raw" }
ALSA

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1024x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $out/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$out/display") HOME=$out/home ALSA_CONFIG_PATH=$out/asound.conf QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$prog/ZolvaLogViewer" --dir "$out/logs" --interval-ms 200 >"$out/viewer.log" 2>&1 &
viewer_pid=$!
pids+=($viewer_pid)
win=$(timeout 20 xdotool search --sync --onlyvisible --name 'Zolva' | head -1)
[[ -n $win ]] || { echo "FAILED: the viewer's window did not appear"; cat "$out/viewer.log"; exit 1; }
sleep 1

failed=0
overlay() { python3 -c "import json,sys; print(json.load(open(sys.argv[1], encoding='utf-8')).get('overlay'))" \
  "$prog/ZolvaLogViewer.config.json"; }
expect() {  # what, got, wanted
  if [[ $2 == "$3" ]]; then echo "ok: $1 ($2)"; else echo "FAILED: $1: got '$2', wanted '$3'"; failed=1; fi
}

xdotool key ctrl+alt+o
sleep 0.7
expect "one press turns overlay on" "$(overlay)" True
# Always-on-top may have given the window a new native id.
win=$(xdotool search --onlyvisible --name 'Zolva' | head -1)
rects=$("$probe" input-rects "$win")
[[ $rects =~ ^(0\ )+$ ]] && echo "ok: empty input regions ($rects)" || { echo "FAILED: input regions $rects"; failed=1; }

# Every flip sets or removes the window's opacity once: the hold is watched
# for all of its flips, not only for the parity of the stored switch.
"$probe" watch-opacity "$win" 3.5 >"$out/flips" &
watcher=$!
sleep 0.3
xdotool keydown ctrl+alt+o
sleep 2
xdotool keyup ctrl+alt+o
wait $watcher
expect "holding for 2 s flips once" "$(cat "$out/flips")" 1
expect "the hold leaves overlay off" "$(overlay)" False
win=$(xdotool search --onlyvisible --name 'Zolva' | head -1)
rects=$("$probe" input-rects "$win")
[[ $rects =~ ^(0\ )+$ ]] && { echo "FAILED: input region still empty"; failed=1; } || echo "ok: input restored ($rects)"

chimes() { python3 "$here/expected_sound.py" "$src/resources/0080.wav" 0.5 "$1" 2>/dev/null; }
newest=$(ls "$out/logs"/ZolvaChatLog_*.html | sort | tail -1)
say() { printf '<font color="white">[ 23時 59分 59秒 ]</font><font color="#ffffff">%s</font><br>\n' "$1" >>"$newest"; }
say "sound check"
for _ in $(seq 60); do
  [[ -s $out/sound.raw && $(chimes "$out/sound.raw") == 1 ]] && break
  sleep 0.1
done
expect "the captured samples are the file's, scaled to half" "$(chimes "$out/sound.raw")" 1

# ---- A restart with overlay mode stored on and every sub-window open.
kill "$viewer_pid"
wait "$viewer_pid" 2>/dev/null
trayer --edge top --align right --widthtype pixel --width 100 --height 32 >/dev/null 2>&1 &
pids+=($!)
"$probe" catch-clicks >"$out/clicks" &
pids+=($!)
for _ in $(seq 50); do grep -q ready "$out/clicks" 2>/dev/null && break; sleep 0.1; done
python3 - "$prog/ZolvaLogViewer.config.json" <<'PY'
import json, sys
path = sys.argv[1]
cfg = json.load(open(path, encoding="utf-8"))
cfg.update({
    "overlay": True, "topmost": True,
    "window_geometry": "1000x300+60+80",
    "show_meter_window": True, "meter_window_geometry": "560x300+60+470",
    "show_tasks_window": True, "tasks_window_geometry": "600x300+660+470",
    "show_tasks_overlay_window": True, "tasks_overlay_window_geometry": "200x300+1070+80",
    "show_abandon_window": True, "abandon_window_geometry": "1000x150+60+840",
    "show_history_window": True, "history_window_geometry": "560x400+1320+80",
})
json.dump(cfg, open(path, "w", encoding="utf-8"), ensure_ascii=False)
PY
ALSA_CONFIG_PATH=$out/stuck.conf "$prog/ZolvaLogViewer" --dir "$out/logs" --interval-ms 200 >"$out/viewer2.log" 2>&1 &
viewer_pid=$!
pids+=($viewer_pid)
titles=("Zolva ログビューア" "計測画面" "計測履歴" "課題管理画面" "課題追跡画面" "争奪戦補助")
for title in "${titles[@]}"; do
  for _ in $(seq 100); do [[ -n $("$probe" window "$title") ]] && break; sleep 0.2; done
done
sleep 1.5
clicked() {  # x y: the click reached the window beneath
  local before
  before=$(wc -l <"$out/clicks")
  xdotool mousemove "$1" "$2" click 1
  for _ in $(seq 20); do
    tail -n +$((before + 1)) "$out/clicks" | grep -qx "$1 $2" && return 0
    sleep 0.1
  done
  return 1
}
for title in "${titles[@]}"; do
  id=$("$probe" window "$title" | head -1)
  if [[ -z $id ]]; then echo "FAILED: no window '$title' after the restart"; failed=1; continue; fi
  eval "$(xdotool getwindowgeometry --shell "$id")"
  cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
  clicked "$cx" "$cy" && echo "ok: a click on '$title' reaches the window beneath" ||
    { echo "FAILED: '$title' took the click at $cx $cy"; failed=1; }
  clicked "$cx" $((Y - 8)) && echo "ok: a click on the title bar of '$title' reaches the window beneath" ||
    { echo "FAILED: the title bar of '$title' took the click at $cx $((Y - 8))"; failed=1; }
done

# A stuck device costs the chime it holds, not the next one.
say "first chime"
for _ in $(seq 30); do [[ -s $out/stuck.raw ]] && break; sleep 0.1; done
sleep 3
say "second chime"
for _ in $(seq 50); do [[ $(chimes "$out/stuck.raw") == 2 ]] && break; sleep 0.1; done
expect "chimes heard while the device stays stuck" "$(chimes "$out/stuck.raw")" 2

# The settings dialog from the tray menu: above everything of ours, taking
# clicks and the focus even in overlay mode.
icon=$("$probe" tray-icon ZolvaLogViewer)
if [[ -z $icon ]]; then
  echo "FAILED: no tray icon"
  failed=1
else
  # shellcheck disable=SC2086
  xdotool mousemove $icon click 3
  sleep 0.8
  xdotool key Up Up Return
  for _ in $(seq 50); do [[ -n $("$probe" window "設定") ]] && break; sleep 0.1; done
  sleep 1
  dialog=$("$probe" window "設定" | head -1)
  if [[ -z $dialog ]]; then
    echo "FAILED: the settings dialog did not open"
    failed=1
  else
    expect "the settings dialog is the highest window" "$("$probe" stacking | grep -xE 'Zolva ログビューア|計測画面|計測履歴|課題管理画面|課題追跡画面|争奪戦補助|設定' | tail -1)" "設定"
    expect "the settings dialog has the focus" "$(xdotool getactivewindow)" "$dialog"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    clicked $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) && { echo "FAILED: a click fell through the settings dialog"; failed=1; } ||
      echo "ok: the settings dialog takes clicks"
  fi
fi
exit $failed
