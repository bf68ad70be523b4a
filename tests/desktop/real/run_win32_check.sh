#!/usr/bin/env bash
# Builds the Win32 desktop check with MinGW-w64 and runs it under Wine on a
# private Xvfb display. Exit 77: a tool is missing (the test is skipped).
set -uo pipefail
src=$1 out=$2
cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
wine=$(command -v wine64 || { [[ -x /usr/lib/wine/wine64 ]] && echo /usr/lib/wine/wine64; } || true)
[[ -n $cxx ]] || { echo "skip: no MinGW-w64 compiler"; exit 77; }
[[ -n $wine ]] || { echo "skip: no wine64"; exit 77; }
command -v Xvfb >/dev/null || { echo "skip: no Xvfb"; exit 77; }
mkdir -p "$out" && out=$(cd "$out" && pwd)
launcher=$(command -v ccache || true)
$launcher "$cxx" -std=c++20 -O1 -static -DUNICODE -I"$src/src" \
  "$src/tests/desktop/real/win32_desktop_check.cpp" \
  "$src/src/desktop/platform/win32/win32_desktop.cpp" \
  "$src/src/desktop/hotkey_edges.cpp" "$src/src/desktop/wav_volume.cpp" "$src/src/desktop/overlay_alpha.cpp" \
  "$src/src/desktop/command_args.cpp" "$src/src/core/os/win32.cpp" "$src/src/core/path_utf8.cpp" -lshell32 \
  -luser32 -lgdi32 -lwinmm -o "$out/win32_desktop_check.exe" || exit 1

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
xvfb=$!
cleanup() {
  [[ -n ${WINEPREFIX:-} ]] && timeout 10 wineserver -k 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
}
trap cleanup EXIT
# Up to a minute: a busy machine may be slow.
for _ in $(seq 300); do [[ -s $out/display ]] && break; sleep 0.2; done
[[ -s $out/display ]] || { echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$out/display")
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
PATH=/usr/lib/wine:$PATH
# Wine plays through ALSA: a "file" device keeps what reached it.
rm -f "$out/sound.raw"
cat >"$out/asound.conf" <<ALSA
pcm.!default { type file; slave { pcm { type null } } file "$out/sound.raw" format "raw" }
ALSA
export ALSA_CONFIG_PATH=$out/asound.conf
# The first start creates the prefix (up to a minute); later runs reuse it.
(cd "$out" && timeout 240 "$wine" "$out/win32_desktop_check.exe" --dir 'C:\ゲーム\ログ')
rc=$?
chimes=$(python3 "$src/tests/desktop/real/expected_sound.py" "$out/chime_source.wav" 0.5 "$out/sound.raw" --padded) &&
  [[ $chimes == 1 ]] && echo "ok: the scaled chime reached the sound device once" ||
  { echo "FAILED: captured sound is not one scaled chime ($chimes)"; rc=1; }
exit $rc
