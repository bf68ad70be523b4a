#!/usr/bin/env bash
# The real viewer on a private Xvfb display with openbox: the overlay hotkey
# (a press, and a 2 s hold), the empty input region of an overlaid window,
# and the notification sound captured through an ALSA "file" device.
# Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
viewer=$1 probe=$2 src=$3 out=$4
for tool in Xvfb openbox xdotool python3; do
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

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $out/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$out/display") HOME=$out/home ALSA_CONFIG_PATH=$out/asound.conf QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$prog/ZolvaLogViewer" --dir "$out/logs" --interval-ms 200 >"$out/viewer.log" 2>&1 &
pids+=($!)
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

xdotool keydown ctrl+alt+o
sleep 2
xdotool keyup ctrl+alt+o
sleep 0.7
expect "holding for 2 s flips once" "$(overlay)" False
win=$(xdotool search --onlyvisible --name 'Zolva' | head -1)
rects=$("$probe" input-rects "$win")
[[ $rects =~ ^(0\ )+$ ]] && { echo "FAILED: input region still empty"; failed=1; } || echo "ok: input restored ($rects)"

newest=$(ls "$out/logs"/ZolvaChatLog_*.html | sort | tail -1)
printf '<font color="white">[ 23時 59分 59秒 ]</font><font color="#ffffff">sound check</font><br>\n' >>"$newest"
for _ in $(seq 60); do
  if [[ -s $out/sound.raw ]] && "$probe" expect-raw "$src/resources/0080.wav" 0.5 "$out/sound.raw" >/dev/null; then break; fi
  sleep 0.1
done
"$probe" expect-raw "$src/resources/0080.wav" 0.5 "$out/sound.raw" && echo "ok: the scaled samples reached ALSA" ||
  { echo "FAILED: captured sound differs"; failed=1; }
exit $failed
