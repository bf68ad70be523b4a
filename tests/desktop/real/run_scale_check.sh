#!/usr/bin/env bash
# The real viewer at larger display scales, each on a private Xvfb display
# with openbox and a notification area: 125 %, 150 % and 200 % of a screen
# that holds 1280x720 logical pixels (QT_SCALE_FACTOR), and a 1600x1000
# screen with 144 DPI fonts (QT_FONT_DPI). A first start opens every window
# at its default size, the next ones with the sizes the one before stored; each
# window, frame included, must lie on the screen, and Esc must close the
# settings dialog; a third start must store again what it opened, and so must
# a fourth one while the window manager is slower than the viewer. Screenshots
# at 150 % go to OUT.
# Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
viewer=$1 probe=$2 src=$3 out=$4
for tool in Xvfb openbox xdotool xwd xwininfo python3 trayer; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd)
source "$(dirname "$0")/display.sh"

failed=0
pids=()
stop_all() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill -CONT "${pids[i]}" 2>/dev/null  # a stopped process would not end
    kill "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  pids=()
}
trap stop_all EXIT

titles=("Zolva ログビューア" "計測画面" "計測履歴" "課題管理画面" "課題追跡画面" "争奪戦補助" "トリガー管理")
window_id() { "$probe" window "$1" | head -1; }
has_window() { [[ -n $(window_id "$1") ]]; }
no_window() { [[ -z $(window_id "$1") ]]; }
has_tray_icon() { "$probe" tray-icon ZolvaLogViewer >/dev/null; }
# The window with its frame lies on the screen (its width and height are $sw $sh).
on_screen() {
  local id x y w h
  id=$(window_id "$1")
  [[ -n $id ]] || return 1
  read -r x y w h < <("$probe" frame "$id") || return 1
  where="${w}x${h}+${x}+${y}"
  ((x >= 0 && y >= 0 && x + w <= sw && y + h <= sh))
}

# Says whether the window titled $2 lies on the screen ($1 names the start).
check_on_screen() {
  where=""
  if await on_screen "$2"; then ok "$1: '$2' on the ${sw}x${sh} screen ($where)"; else
    bad "$1: '$2' runs off the ${sw}x${sh} screen ($where)"
  fi
}

geometries() {  # config -> every stored geometry text, on one line
  python3 -c 'import json, sys
cfg = json.load(open(sys.argv[1], encoding="utf-8"))
print(" ".join(f"{k}={v}" for k, v in sorted(cfg.items()) if k.endswith("geometry")))' "$1"
}

# run NAME WIDTHxHEIGHT ENV... : both starts on one display.
run() {
  local name=$1 size=$2 dir=$out/$1
  shift 2
  sw=${size%x*} sh=${size#*x}
  mkdir -p "$dir/prog" "$dir/home"
  cp "$viewer" "$dir/prog/"
  cp -r "$src/resources" "$dir/prog/resources"
  cp -r "$src/samples/logs" "$dir/logs"
  python3 - "$dir/prog/ZolvaLogViewer.config.json" <<'PY'
import json, sys
keys = ["show_meter_window", "show_history_window", "show_tasks_window", "show_tasks_overlay_window",
        "show_abandon_window", "show_trigger_window"]
json.dump({k: True for k in keys}, open(sys.argv[1], "w", encoding="utf-8"))
PY
  start_display "$dir" "$size" || { bad "$name: no display"; stop_all; return; }
  # A viewer that starts before the notification area is there shows no icon.
  start_tray "$dir" --edge bottom --align right --widthtype pixel --width 100 --height 32 ||
    bad "$name: the notification area did not come up"
  local start
  for start in first second third slow-wm; do
    # The window manager stopped from before the viewer starts until its
    # icon is in the notification area (which needs no window manager): by
    # then the viewer has come to reopening its windows, with none framed.
    [[ $start == slow-wm ]] && kill -STOP "$wm_pid"
    (cd "$dir/prog" && exec env HOME="$dir/home" QT_QPA_PLATFORM=xcb "$@" ./ZolvaLogViewer --dir "$dir/logs" \
      >"$dir/viewer-$start.log" 2>&1) &
    local viewer_pid=$!
    pids+=($viewer_pid)
    if [[ $start == slow-wm ]]; then
      await "$probe" created "${titles[0]}" || bad "$name, $start start: no main window created"
      await has_tray_icon || bad "$name, $start start: no tray icon while the window manager stood still"
      kill -CONT "$wm_pid"
    fi
    local title
    for title in "${titles[@]}"; do
      if ! await has_window "$title"; then
        bad "$name, $start start: no window '$title'"
        continue
      fi
      check_on_screen "$name, $start start" "$title"
    done
    # The settings dialog from the tray menu, its last entry but one.
    local icon
    icon=""
    await has_tray_icon && icon=$("$probe" tray-icon ZolvaLogViewer)
    if [[ -z $icon ]]; then
      bad "$name, $start start: no tray icon"
    else
      tray_menu_pick "$icon" Up Up Return || bad "$name, $start start: the tray menu did not open or take the keys"
      if ! await has_window "設定"; then
        bad "$name, $start start: the settings dialog did not open"
      else
        check_on_screen "$name, $start start" "設定"
        if [[ $name == 150 && $start == first ]]; then
          xwd -root -silent | python3 "$src/scripts/xwd_to_png.py" >"$out/scale-150-screen.png"
          xwd -frame -silent -id "$(window_id "設定")" | python3 "$src/scripts/xwd_to_png.py" \
            >"$out/scale-150-settings.png"
          echo "screenshots: $out/scale-150-screen.png $out/scale-150-settings.png"
        fi
        xdotool windowactivate --sync "$(window_id "設定")" key Escape
        if await no_window "設定"; then ok "$name, $start start: Esc closes the settings dialog"; else
          bad "$name, $start start: Esc left the settings dialog open"
        fi
      fi
    fi
    # Ended as a player ends it (openbox closes the active window on Alt+F4):
    # every window's geometry is saved on the way out.
    xdotool windowactivate --sync "$(window_id "${titles[0]}")" key alt+F4
    if ! await no_window "${titles[0]}"; then
      bad "$name, $start start: the viewer did not end"
      kill "$viewer_pid"
    fi
    wait "$viewer_pid" 2>/dev/null
    geometries "$dir/prog/ZolvaLogViewer.config.json" >"$dir/stored-$start"
  done
  # What the second start stored (the first one's places are the window
  # manager's, and may be brought a pixel off an edge), the third opened and
  # stored again: the same units both ways, nothing shrinks or creeps.
  for start in third slow-wm; do
    if cmp -s "$dir/stored-second" "$dir/stored-$start"; then ok "$name, $start start: stored again unchanged: $(cat "$dir/stored-$start")"; else
      bad "$name, $start start changed the stored geometries: $(cat "$dir/stored-second") -> $(cat "$dir/stored-$start")"
    fi
  done
  stop_all
}

# SCALES="150 200" runs only those.
want() { [[ -z ${SCALES:-} || " $SCALES " == *" $1 "* ]]; }
want 125 && run 125 1600x900 QT_SCALE_FACTOR=1.25
want 150 && run 150 1920x1080 QT_SCALE_FACTOR=1.5
want 200 && run 200 2560x1440 QT_SCALE_FACTOR=2
want font144 && run font144 1600x1000 QT_FONT_DPI=144
exit $failed
