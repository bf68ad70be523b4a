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
source "$here/display.sh"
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
trap stop_pids EXIT
start_display "$out" 1920x1024 || exit 1
export HOME=$out/home ALSA_CONFIG_PATH=$out/asound.conf QT_QPA_PLATFORM=xcb

main_window() { "$probe" window "Zolva ログビューア" | head -1; }
has_main_window() { [[ -n $(main_window) ]]; }
"$prog/ZolvaLogViewer" --dir "$out/logs" --interval-ms 200 >"$out/viewer.log" 2>&1 &
viewer_pid=$!
pids+=($viewer_pid)
await has_main_window || { echo "FAILED: the viewer's window did not appear"; cat "$out/viewer.log"; exit 1; }
# Keys pressed before the viewer holds its hotkey would be lost.
await "$probe" key-grabbed o || { echo "FAILED: the viewer did not take the hotkey Ctrl+Alt+O"; exit 1; }

failed=0
overlay() { python3 -c "import json,sys; print(json.load(open(sys.argv[1], encoding='utf-8')).get('overlay'))" \
  "$prog/ZolvaLogViewer.config.json"; }
expect() {  # what, got, wanted
  if [[ $2 == "$3" ]]; then echo "ok: $1 ($2)"; else echo "FAILED: $1: got '$2', wanted '$3'"; failed=1; fi
}

overlay_is() { [[ $(overlay) == "$1" ]]; }
# Every input region of the window and of its frame is empty.
input_empty() { rects=$("$probe" input-rects "$(main_window)"); [[ $rects =~ ^(0\ )+$ ]]; }
input_kept() { rects=$("$probe" input-rects "$(main_window)"); [[ -n $rects && ! $rects =~ ^(0\ )+$ ]]; }

xdotool key ctrl+alt+o
await overlay_is True
expect "one press turns overlay on" "$(overlay)" True
# Always-on-top may give the window a new native id: main_window reads it anew.
rects=""
await input_empty && echo "ok: empty input regions ($rects)" || { echo "FAILED: input regions $rects"; failed=1; }

# Every flip sets or removes the window's opacity once: the hold is watched
# for all of its flips, not only for the parity of the stored switch.
"$probe" watch-opacity "$(main_window)" >"$out/flips" &
watcher=$!
await grep -qs ready "$out/flips"
xdotool keydown ctrl+alt+o
# The hold itself: the key repeats meanwhile.
sleep 2
xdotool keyup ctrl+alt+o
await overlay_is False
await input_kept
kill -TERM "$watcher"
wait "$watcher"
expect "holding for 2 s flips once" "$(tail -1 "$out/flips")" 1
expect "the hold leaves overlay off" "$(overlay)" False
input_kept && echo "ok: input restored ($rects)" || { echo "FAILED: input region still empty ($rects)"; failed=1; }

chimes() { python3 "$here/expected_sound.py" "$src/resources/0080.wav" 0.5 "$1" 2>/dev/null; }
newest=$(ls "$out/logs"/ZolvaChatLog_*.html | sort | tail -1)
say() { printf '<font color="white">[ 23時 59分 59秒 ]</font><font color="#ffffff">%s</font><br>\n' "$1" >>"$newest"; }
chimed() { [[ -s $2 && $(chimes "$2") == "$1" ]]; }
say "sound check"
await chimed 1 "$out/sound.raw"
expect "the captured samples are the file's, scaled to half" "$(chimes "$out/sound.raw")" 1

# ---- A restart with overlay mode stored on and every sub-window open.
stop_viewer
start_tray "$out" --edge top --align right --widthtype pixel --width 100 --height 32 ||
  { echo "FAILED: the notification area did not come up"; failed=1; }
"$probe" catch-clicks >"$out/clicks" &
pids+=($!)
await grep -q ready "$out/clicks"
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
# A spot that none of our windows covers: the catcher always gets clicks there.
bare_x=1600 bare_y=700 before=0
for title in "${titles[@]}"; do
  if ! await has_window "$title"; then echo "FAILED: no window '$title' after the restart"; failed=1; continue; fi
  await click_through "$title" || { echo "FAILED: '$title' keeps an input region in overlay mode"; failed=1; }
  id=$("$probe" window "$title" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
  clicked "$cx" "$cy" && echo "ok: a click on '$title' reaches the window beneath" ||
    { echo "FAILED: '$title' took the click at $cx $cy"; failed=1; }
  clicked "$cx" $((Y - 8)) && echo "ok: a click on the title bar of '$title' reaches the window beneath" ||
    { echo "FAILED: the title bar of '$title' took the click at $cx $((Y - 8))"; failed=1; }
done

# A stuck device costs the chime it holds, not the next one.
say "first chime"
await chimed 1 "$out/stuck.raw"
# Lines that come while a chime still plays are silent: new lines are said
# until one chimes, which must be soon after the first chime's time is up.
second_chime() { say "second chime"; sleep 0.5; chimed 2 "$out/stuck.raw"; }
await second_chime
expect "chimes heard while the device stays stuck" "$(chimes "$out/stuck.raw")" 2

# The settings dialog from the tray menu: above everything of ours, taking
# clicks and the focus even in overlay mode.
has_tray_icon() { "$probe" tray-icon ZolvaLogViewer >/dev/null; }
icon=""
await has_tray_icon && icon=$("$probe" tray-icon ZolvaLogViewer)
highest() { "$probe" stacking | grep -xE 'Zolva ログビューア|計測画面|計測履歴|課題管理画面|課題追跡画面|争奪戦補助|設定' | tail -1; }
dialog_on_top() { [[ $(highest) == 設定 ]]; }
dialog_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$dialog" ]]; }
if [[ -z $icon ]]; then
  echo "FAILED: no tray icon"
  failed=1
else
  tray_menu_pick "$icon" Up Up Return || { echo "FAILED: the tray menu did not open or take the keys"; failed=1; }
  await has_window "設定"
  dialog=$("$probe" window "設定" | head -1)
  if [[ -z $dialog ]]; then
    echo "FAILED: the settings dialog did not open"
    failed=1
  else
    await dialog_on_top
    expect "the settings dialog is the highest window" "$(highest)" "設定"
    await dialog_active
    expect "the settings dialog has the focus" "$(xdotool getactivewindow)" "$dialog"
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    # Any spot beside the dialog is bare: the other windows let clicks through.
    bare_x=$((X > 40 ? X - 20 : X + WIDTH + 20)) bare_y=$((Y + HEIGHT / 2))
    # On the dialog's bare margin: a control there (a list that opens) would
    # take the next click too.
    if ! clicked $((X + 3)) $((Y + HEIGHT - 3)); then
      caught_after "$before" "$bare_x" "$bare_y" && echo "ok: the settings dialog takes clicks" ||
        { echo "FAILED: no click reached the window beneath after the dialog's"; failed=1; }
    else
      echo "FAILED: a click fell through the settings dialog"
      failed=1
    fi
  fi
fi
exit $failed
