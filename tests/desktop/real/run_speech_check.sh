#!/usr/bin/env bash
# A trigger's speak action in the real viewer with the real voice backend, on
# a private Xvfb display with openbox:
#   - with a sound server (a private PulseAudio with a null sink, whose
#     monitor is recorded), the firing line is heard: sound that is not
#     silence arrives, and the status line never says the voice is missing;
#   - with no sound server, the voice has no way to be heard: the status line
#     says so once (the viewer writes it to standard error too) and the chime
#     sounds instead, at each firing.
# Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
viewer=$1 probe=$2 src=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox python3 pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "skip: no $tool"; exit 77; }
done
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null)
if [[ -z $plugins ]] || ! compgen -G "$plugins/texttospeech/*" >/dev/null; then
  echo "skip: no text-to-speech plugin of the toolkit (${plugins:-no qtpaths6})"
  exit 77
fi
rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd)
source "$here/display.sh"
prepare_viewer "$viewer" "$src"
cat >"$prog/ZolvaLogViewer.config.json" <<JSON
{"sound_volume": 0.5}
JSON
# English: flite's voices are. A text that Debian's flite backend (Qt 6.4)
# plays: it ends some others in "Audio streaming error" (then the fallback
# rightly takes over). The shown text tells when a line fired.
cat >"$prog/triggers.json" <<JSON
{"schema": 1, "triggers": [{"id": "0000000000000001", "name": "耳打ち", "kind": "words", "words": ["耳打ち確認"],
  "show": {"on": true, "text": "{0}", "color": "#ffffff", "size": 24, "seconds": 600},
  "speak": {"on": true, "text": "a whisper from a friend"}}]}
JSON
# The chime goes to ALSA: added to a file, so that it can be counted.
cat >"$out/asound.conf" <<ALSA
pcm.!default { type file; slave { pcm { type null } } file "|cat >>$out/chime.raw" format "raw" }
ALSA
no_voice_status="音声の読み上げが使えません"

# The sound server's socket lies in a short private folder (a socket path
# holds at most 107 bytes); it runs for this check alone.
runtime=$(mktemp -d /tmp/zolva-speech.XXXXXX)
chmod 700 "$runtime"
socket=$runtime/native
pids=()
cleanup() {
  stop_pids
  rm -rf "$runtime"
}
trap cleanup EXIT
start_display "$out" 1280x800 || exit 1
# No client may start a sound server of its own, nor find the machine's.
printf 'autospawn = no\n' >"$out/client.conf"
export HOME=$out/home QT_QPA_PLATFORM=xcb ALSA_CONFIG_PATH=$out/asound.conf XDG_RUNTIME_DIR=$runtime \
  PULSE_CLIENTCONFIG=$out/client.conf PULSE_SERVER=unix:$socket

failed=0
line_no=0
say() {
  line_no=$((line_no + 1))
  printf '<font color="white">[ 12時 00分 %02d秒 ]</font><font color="#ffffff">%s %d</font><br>\n' \
    $((line_no % 60)) "$1" "$line_no" >>"$log"
}
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
# loud FILE OFFSET: 16-bit samples past OFFSET bytes reach beyond the noise
# floor of a silent stream.
loud() {
  python3 - "$1" "$2" <<'PY'
import array, sys
with open(sys.argv[1], "rb") as f:
    f.seek(int(sys.argv[2]) & ~1)
    data = f.read()
samples = array.array("h", data[: len(data) // 2 * 2])
sys.exit(0 if samples and max(abs(s) for s in samples) > 1000 else 1)
PY
}
status_count() { grep -c "$no_voice_status" "$out/$1" 2>/dev/null; }
chimes() { python3 "$here/expected_sound.py" "$src/resources/0080.wav" 0.5 "$out/chime.raw" 2>/dev/null; }
chimed() { [[ -s $out/chime.raw && $(chimes) == "$1" ]]; }

# ---- A voice that can be heard.
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit --disable-shm=yes \
  --log-target=stderr -L "module-null-sink sink_name=zolva_null" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$socket" >"$out/pulseaudio.log" 2>&1 &
pulse_pid=$!
pids+=($pulse_pid)
if ! await pactl info >/dev/null 2>&1; then
  bad "the sound server did not answer"
  tail -5 "$out/pulseaudio.log"
  exit 1
fi
parec -d zolva_null.monitor --raw --format=s16le --rate=16000 --channels=1 >"$out/heard.raw" 2>"$out/parec.log" &
pids+=($!)
growing() { (($(size_of "$out/heard.raw") > $1)); }
if ! await growing 0; then
  bad "nothing was recorded from the null sink"
  cat "$out/parec.log"
  exit 1
fi
start_viewer viewer.log
# The first tick's lines fire nothing: the line is said again until the
# voice is heard, said again only after 20 s of silence.
heard() {
  local from
  from=$(size_of "$out/heard.raw")
  say "耳打ち確認"
  AWAIT_SECONDS=20 await loud "$out/heard.raw" "$from"
}
if await heard; then ok "the trigger's voice was heard on the sound server"; else
  bad "no sound from the trigger's voice"
  tail -5 "$out/viewer.log"
fi
# The recording still runs after it: the voice let the sound server go on.
from=$(size_of "$out/heard.raw")
await growing "$from" || bad "the recording stopped"
[[ $(status_count viewer.log) == 0 ]] && ok "no status line said the voice was missing" ||
  bad "the status line said the voice was missing although it was heard"
[[ ! -s $out/chime.raw ]] && ok "no chime in the voice's place" || bad "the chime sounded although the voice was heard"
stop_viewer

# ---- No sound server: the voice cannot be heard.
kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null
no_server() { ! pactl info >/dev/null 2>&1; }
await no_server || bad "the sound server did not end"
start_viewer viewer2.log
# The first firing meets a voice that starts and fails only afterwards, from
# the event loop: that firing itself must chime. (The line is said again only
# when a busy machine showed no text for it within 20 s.)
fired() { say "耳打ち確認"; AWAIT_SECONDS=20 await has_window "トリガー表示"; }
await fired || bad "the trigger did not fire"
if await chimed 1; then ok "without a sound server the chime sounded in the voice's place"; else
  bad "no chime in the voice's place (chimes: $(chimes))"
  tail -5 "$out/viewer2.log"
fi
[[ $(status_count viewer2.log) == 1 ]] && ok "the status line said once that the voice was missing" ||
  bad "the status line said $(status_count viewer2.log) times that the voice was missing"
# A later firing: the chime again, the status line not again. (A chime
# still sounding takes no second one: the line is said again after 20 s.)
again() { say "耳打ち確認"; AWAIT_SECONDS=20 await chimed 2; }
await again && ok "a later firing chimed again" || bad "no chime for a later firing ($(chimes))"
[[ $(status_count viewer2.log) == 1 ]] && ok "and the status line was not said again" ||
  bad "the status line said $(status_count viewer2.log) times that the voice was missing"
why=$(grep -a 'speak: ' "$prog/ZolvaLogViewer.log" 2>/dev/null | head -1)
echo "note: the program's log: ${why:-nothing on the voice}"
stop_viewer
exit $failed
