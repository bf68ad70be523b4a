#!/usr/bin/env bash
# Retakes the screenshots in docs/ from the real viewer on a virtual X server
# (Xvfb, openbox, trayer), with the sample logs and a few task rules.
#
#   bash scripts/screenshots.sh [OUT_DIR]        # default: docs/
#   SCALE=1.5 bash scripts/screenshots.sh /tmp/big   # at a larger size, to look at
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(mkdir -p "${1:-docs}" && cd "${1:-docs}" && pwd)
viewer=$root/build/src/ZolvaLogViewer
probe=$root/build/tests/desktop/real/x11_probe  # finds windows by their titles
[[ -x $viewer && -x $probe ]] || { echo "build the viewer and x11_probe first (bash scripts/build.sh)"; exit 1; }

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
}
json.dump(cfg, open(work + "/prog/ZolvaLogViewer.config.json", "w", encoding="utf-8"), ensure_ascii=False)
PY

Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") HOME=$work/home QT_QPA_PLATFORM=xcb
[[ -n ${SCALE:-} ]] && export QT_SCALE_FACTOR=$SCALE
openbox >/dev/null 2>&1 &
pids+=($!)
trayer --edge top --align right --widthtype pixel --width 120 --height 32 >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
python3 scripts/demo_writer.py "$work/logs" >/dev/null 2>&1 &
pids+=($!)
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
shot() {  # title file
  local id
  id=$(window "$1") || { echo "no window '$1'"; return 1; }
  xdotool windowactivate --sync "$id" 2>/dev/null || true
  sleep 0.8
  xwd -frame -silent -id "$id" | python3 scripts/xwd_to_png.py >"$out/$2"
  echo "$out/$2"
}
sleep 4
xdotool key ctrl+alt+s  # the meter runs while the demo writer adds lines
sleep 20
shot "計測画面" meter_window.png
shot "課題管理画面" task_manager.png
shot "課題追跡画面" task_tracker.png
# The contest window after analysing a past Sunday: its "ログファイル解析"
# button (second at the bottom left), then the file typed into the picker.
id=$(window "争奪戦補助")
xdotool windowactivate --sync "$id"
eval "$(xdotool getwindowgeometry --shell "$id")"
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
xdotool key Up Up Return
shot "設定" settings_dialog.png
