#!/usr/bin/env bash
# Shows the viewer following a live chat log: installs what is missing,
# builds the viewer, copies the sample logs to a temporary folder, starts the
# demo writer there (it appends a line to today's log every 1.5 s) and the
# viewer on that folder. Without a display ($DISPLAY empty) the viewer runs
# on a virtual X server (Xvfb) and a screenshot is refreshed every 10 s.
#
#   bash scripts/run.sh            # until Ctrl+C or the window is closed
#   bash scripts/run.sh --for 30   # stop by itself after 30 seconds
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_for=0
if [[ "${1:-}" == "--for" ]]; then run_for=${2:?"--for needs a number of seconds"}; fi

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${ZOLVA_JOBS:-$(nproc)}" --target ZolvaLogViewer

work=$(mktemp -d -t zolva-demo-XXXXXX)
cp -r samples/logs "$work/logs"

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

python3 scripts/demo_writer.py "$work/logs" &
pids+=($!)

if [[ -z "${DISPLAY:-}" ]]; then
  display=99
  while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$display"
  for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
  shot="$work/screenshot.png"
  echo "No display found (\$DISPLAY is empty): the viewer runs on the virtual X server $DISPLAY (Xvfb)."
  echo "To see it, open $shot (refreshed every 10 s), or run this script where a desktop is available."
  (
    sleep 5
    while true; do
      xwd -root -silent 2>/dev/null | python3 "$root/scripts/xwd_to_png.py" >"$shot.tmp" 2>/dev/null &&
        mv "$shot.tmp" "$shot"
      sleep 10
    done
  ) &
  pids+=($!)
fi

echo "Log folder: $work/logs"
build/src/ZolvaLogViewer --dir "$work/logs" &
viewer=$!
pids+=("$viewer")
if ((run_for > 0)); then
  sleep "$run_for"
  kill -TERM "$viewer" 2>/dev/null || true
fi
wait "$viewer" || true
