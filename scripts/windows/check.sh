#!/usr/bin/env bash
# Tries the packed Windows program as a player would: unpacks the zip into a
# folder whose name holds Japanese characters and a space and, under Wine on
# a private Xvfb display with a window manager and a notification area:
#   - runs the cross-built test suites;
#   - compares zolva-logtool.exe's output with the Linux tool's, byte for byte;
#   - starts the viewer on a copy of the sample logs while lines arrive, and
#     checks its window, lines, files, a trigger (its overlays, and the
#     chime with a status line where Wine has no voice), hotkey, tray icon,
#     second start and remembered window state, the move of an old
#     configuration from APPDATA, and program, log and task paths past 260
#     characters;
#   - starts it again at 120 and 144 DPI on a 1920x1080 screen, where every
#     window must fit and, brought alone to the top, show what it drew (a
#     screenshot at 144 DPI in build-win64/check);
#   - takes a screenshot of the main window (docs/windows_main_window.png,
#     with --screenshots).
# Screenshots come from x11_probe, which reads the screen as it shows: xwd
# reads Wine's windows (each has a colormap of its own) one by one and takes
# one lying wholly inside another from the lower window, where X leaves the
# covered part undefined, black on Xvfb: drawn sub-windows came out black.
# Needs build.sh's zip and the Linux build (build/src/zolva-logtool).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/deps-env.sh"
build=${ZOLVA_WIN_BUILD:-$root/build-win64}
linux_tool=${ZOLVA_LINUX_LOGTOOL:-$root/build/src/zolva-logtool}
probe=${ZOLVA_X11_PROBE:-$root/build/tests/desktop/real/x11_probe}
screenshots=0
[[ ${1:-} == --screenshots ]] && screenshots=1

for tool in wine64 Xvfb openbox trayer xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || [[ -x /usr/lib/wine/$tool ]] || { echo "check: $tool is missing" >&2; exit 1; }
done
export PATH=/usr/lib/wine:$PATH
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
zip=$root/dist/ZolvaLogViewer-$version-win64.zip
[[ -f $zip ]] || { echo "check: no $zip (run scripts/windows/build.sh)" >&2; exit 1; }
[[ -x $linux_tool ]] || { echo "check: no Linux tool at $linux_tool (run scripts/build.sh)" >&2; exit 1; }
[[ -x $probe ]] || { echo "check: no X11 probe at $probe (run scripts/build.sh)" >&2; exit 1; }
source "$root/tests/desktop/real/display.sh"

out=$build/check
rm -rf "$out" && mkdir -p "$out"
player="$out/ゾルバ ツール"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$player"
prog="$player/ZolvaLogViewer-$version-win64"

failed=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failed=1; }
pids=()
cleanup() {
  timeout 20 wineserver -k 2>/dev/null
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
}
trap cleanup EXIT

start_display "$out" 1600x1000 || exit 1
export WINEPREFIX=$out/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
start_tray "$out" --edge bottom --align right --widthtype pixel --width 120 --height 32 ||
  bad "the notification area did not come up"
t0=$(date +%s)
timeout 180 wine64 wineboot -i >/dev/null 2>&1 || bad "the Wine prefix could not be made"
echo "wine prefix ready in $(( $(date +%s) - t0 )) s"
# Wine maps Z: to the root folder. (winepath cuts long paths short.)
win_path() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }
appdata=$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Roaming
[[ -d $appdata ]] || appdata=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming | head -1)

# --- the test suites ------------------------------------------------------
# They run from a copy of the unpacked folder, as the program does: its DLLs,
# plugins and resources. What only tests load (QtTest, ICU's i18n) comes from
# the cache, after the folder's own.
# Wine keeps the Unix side's QT_* variables from Windows programs (they would
# mislead a Windows Qt); WINEQT_* reach them as QT_*.
suites=$out/suites
cp -r "$prog" "$suites"
cp "$build"/tests/*.exe "$suites/"
export WINEPATH="$(win_path "$ZOLVA_WIN_DEPS/bin");$(win_path "$ZOLVA_WIN_DEPS/qt/bin")"
suite() {  # suite NAME EXE [environment assignments]: run in $out, not in a subshell (bad must count)
  local name=$1 exe=$2 log=$out/$1.log start
  shift 2
  start=$(date +%s)
  (cd "$out" && env "$@" timeout 1200 wine64 "$exe" --gtest_brief=1 >"$log" 2>&1)
  local rc=$?
  local passed
  passed=$(grep -ao '\[  PASSED  \] [0-9]* test' "$log" | grep -o '[0-9]*' || echo 0)
  if [[ $rc -eq 0 ]]; then
    ok "$name: $passed tests passed under Wine ($(( $(date +%s) - start )) s)"
  else
    bad "$name under Wine (exit $rc):"
    grep -a -E '^\[  FAILED  \]|Failure|error' "$log" | head -40
  fi
}
suite core_tests "$suites/core_tests.exe"
# The GUI suite on Qt's windows platform, on this display with its window
# manager and notification area, as a player's desktop: the real-desktop test
# in it asks overlay mode of the system's own windows.
suite gui_tests "$suites/gui_tests.exe" WINEQT_QPA_PLATFORM=windows
if grep -aq 'real_desktop_test.cpp:[0-9]*: Skipped' "$out/gui_tests.log"; then
  bad "overlay mode on real windows: the real-desktop test skipped"
elif grep -aq '^\[  PASSED  \]' "$out/gui_tests.log" && ! grep -aq 'FAILED  \] RealDesktop' "$out/gui_tests.log"; then
  ok "overlay mode on real windows: click-through kept across topmost, layered at 255 after"
fi
unset WINEPATH

# --- the command-line tool, byte for byte ---------------------------------
mkdir -p "$out/logs-cmp"
cp "$root"/samples/logs/*.html "$root/samples/triggers.json" "$out/logs-cmp/"
python3 "$root/tools/make_bench_logs.py" "$out/logs-cmp" 8 >/dev/null
compare() {  # compare LABEL ARGS...: the same command on both tools, in the logs folder
  local label=$1
  shift
  (cd "$out/logs-cmp" && "$linux_tool" "$@" >"$out/linux.out" 2>"$out/linux.err")
  local lrc=$?
  (cd "$out/logs-cmp" && wine64 "$prog/zolva-logtool.exe" "$@" >"$out/win.out" 2>"$out/win.err")
  local wrc=$?
  if [[ $lrc -ne $wrc ]]; then
    bad "$label: exit $wrc on Windows, $lrc on Linux"
  elif ! cmp -s "$out/linux.out" "$out/win.out"; then
    bad "$label: the output differs ($(cmp "$out/linux.out" "$out/win.out" 2>&1 | head -1))"
  else
    ok "$label: the same $(wc -c <"$out/win.out") bytes"
  fi
}
samples=()
for f in "$out"/logs-cmp/ZolvaChatLog_*.html; do samples+=("$(basename "$f")"); done
compare "parse, sample logs" parse "${samples[@]}"
compare "meter --json, sample logs" meter --json "${samples[@]}"
for f in "${samples[@]}"; do compare "contest $f" contest "$f"; done
compare "parse, generated large log" parse realistic.html heavy.html
compare "meter --json, generated large log" meter --json realistic.html heavy.html
compare "triggers, sample logs" triggers --file triggers.json --character ソラ "${samples[@]}"
compare "triggers --json, generated large log" triggers --json --file triggers.json realistic.html heavy.html
ver=$(wine64 "$prog/zolva-logtool.exe" --version 2>/dev/null | tr -d '\r')
[[ $ver == *"$version"* ]] && ok "zolva-logtool.exe --version: $ver" || bad "--version said '$ver'"

# --- the viewer, as a player runs it ---------------------------------------
logs="$out/ゲーム ログ"
mkdir -p "$logs"
cp "$root"/samples/logs/*.html "$logs/"
today=$logs/$(date +ZolvaChatLog_%Y_%m_%d.html)
keyword="ワイン確認"
# Tasks count only for a detected character: the game's folder with a profile.
game="$out/ゲーム フォルダ"
mkdir -p "$game" && touch "$game/ソラ.profile"
wgame=$(win_path "$game" | sed 's/\\/\\\\/g')
# A configuration from the older place: the first start moves it beside the exe.
mkdir -p "$appdata/ZolvaLogViewer"
cat >"$appdata/ZolvaLogViewer/config.json" <<JSON
{"show_meter_window": true, "zolva_install_dir": "$wgame", "sound_volume": 0.5,
 "task_rules": [{"id": "winecheck", "title": "ワイン", "keyword": "$keyword", "task_type": "daily",
                 "target_count": 99, "color": "#ffcc00"}]}
JSON
# One trigger of the player's: text over the game, a timer, and the voice (or,
# where Wine has none, the chime in its place).
trigger_word="トリガー確認"
trigger_timer="ワイン確認タイマー"
cat >"$prog/triggers.json" <<JSON
{"schema": 1, "triggers": [{"id": "winecheck", "name": "ワイン確認", "kind": "words",
  "words": ["$trigger_word"],
  "show": {"on": true, "text": "確認 {time}", "color": "#ffd000", "size": 32, "seconds": 600},
  "timer": {"on": true, "name": "$trigger_timer", "seconds": 3600, "text": "確認タイマー"},
  "speak": {"on": true, "text": "確認しました"}}]}
JSON
rm -f "$prog/trigger_timers.json"
# The viewer's sounds go to ALSA, into a file where they can be counted:
# Wine's PulseAudio driver finds no server and hands over to its ALSA one.
cat >"$out/asound.conf" <<ALSA
pcm.!default { type file; slave { pcm { type null } } file "|cat >>$out/sound.raw" format "raw" }
ALSA
export ALSA_CONFIG_PATH=$out/asound.conf PULSE_SERVER=unix:$out/no-sound-server
chimes() { python3 "$root/tests/desktop/real/expected_sound.py" "$root/resources/0080.wav" 0.5 "$out/sound.raw" 2>/dev/null; }
# chimed_more N: whole chimes only, more than N of them.
chimed_more() { local n; n=$(chimes) && ((n > $1)); }
no_voice_status="音声の読み上げが使えません"
no_voice_told() { grep -ac "$no_voice_status" "$out/viewer.log"; }
python3 "$root/scripts/demo_writer.py" "$logs" --interval 0.5 --backlog 20 >/dev/null 2>&1 &
writer=$!
pids+=($writer)
viewer_window() { xdotool search --onlyvisible --name '^Zolva ログビューア' 2>/dev/null | head -1; }
has_viewer_window() { win=$(viewer_window); [[ -n $win ]]; }
config=$prog/ZolvaLogViewer.config.json
cfg() { python3 -c 'import json,sys; v=json.load(open(sys.argv[1],encoding="utf-8")).get(sys.argv[2]); print(json.dumps(v,ensure_ascii=False))' "$config" "$1" 2>/dev/null; }

start_viewer() {  # start_viewer FOLDER: starts the viewer, waits for its window
  local t
  t=$(date +%s.%N)
  (cd "$prog" && exec wine64 "$prog/ZolvaLogViewer.exe" --dir "$(win_path "$1")" --interval-ms 200 \
      >>"$out/viewer.log" 2>&1) &
  viewer=$!
  pids+=($viewer)
  win=""
  AWAIT_SECONDS=120 await has_viewer_window
  startup=$(python3 -c "import time; print(f'{time.time() - $t:.1f}')")
}
# close_viewer: Alt+F4 as a player ends it, given again if a busy machine lost
# it; 0 once the viewer has ended.
close_viewer() {
  local attempt
  for attempt in 1 2 3; do
    xdotool windowactivate --sync "$win" key --clearmodifiers alt+F4 2>/dev/null
    AWAIT_SECONDS=30 await ended "$viewer" && return 0
  done
  return 1
}
# Docked icons are embedded into the notification area's window.
tray_windows() {
  local t n=0
  for t in $(xdotool search --class trayer 2>/dev/null); do
    n=$((n + $(xwininfo -id "$t" -tree 2>/dev/null | grep -c '^ *0x')))
  done
  echo "$n"
}
tray_before=$(tray_windows)
start_viewer "$logs"
if [[ -z $win ]]; then
  bad "the viewer's main window did not appear"
  tail -20 "$out/viewer.log"
  exit 1
fi
ok "main window up in $startup s: $(xdotool getwindowname "$win")"
taken_over() { [[ $(cfg task_rules) == *winecheck* ]]; }
await taken_over
[[ -f $config ]] && ok "configuration written beside the exe" || bad "no configuration beside the exe"
[[ $(cfg task_rules) == *winecheck* ]] && ok "the APPDATA configuration was moved beside the exe" ||
  bad "the APPDATA configuration was not taken over ($(cfg task_rules))"

# counted ID FILE: a keyword line is added to FILE until the task ID counts one.
line_no=0
counted() {
  line_no=$((line_no + 1))
  printf '<font color="white">[ 12時 00分 %02d秒 ]</font><font color="#ffffff">%s %d</font><br>\n' \
    $((line_no % 60)) "$keyword" "$line_no" >>"$2"
  sleep 1
  progress=$(cat "$prog"/task_checks/*.json 2>/dev/null)
  [[ $progress == *"$1"* ]]
}
progress=""
await counted winecheck "$today"
[[ $progress == *winecheck* ]] && ok "new lines arrive (a task counted them)" || bad "no task progress from new lines"

# fired: a line holding the trigger's word is added until its timer is kept.
fired() {
  line_no=$((line_no + 1))
  printf '<font color="white">[ 12時 01分 %02d秒 ]</font><font color="#ffffff">%s %d</font><br>\n' \
    $((line_no % 60)) "$trigger_word" "$line_no" >>"$today"
  sleep 1
  [[ $(cat "$prog/trigger_timers.json" 2>/dev/null) == *"$trigger_timer"* ]]
}
shown() { [[ -n $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) ]]; }
if await fired; then
  ok "a trigger fired on a new line: its timer is kept in trigger_timers.json"
else
  bad "the trigger did not fire (no timer in trigger_timers.json)"
fi
for title in "トリガー表示" "タイマー表示"; do
  await shown "$title" && ok "the overlay '$title' is up" || bad "the overlay '$title' did not show"
done
# The text overlay draws with per-pixel alpha; once made click-through it
# must still show its text (more than one colour where it lies; it is always
# on top, and a click-through window is not "on top" to the pointer).
overlay_drawn() {
  local id
  id=$(xdotool search --onlyvisible --name "^トリガー表示\$" 2>/dev/null | head -1)
  [[ -n $id ]] || return 1
  read -r colours commonest < <("$probe" colours "$id") || return 1
  ((colours > 1))
}
colours="" commonest=""
await overlay_drawn && ok "the text overlay shows its text ($colours colours)" ||
  bad "the text overlay drew nothing (${colours:-no} colours, #${commonest:-?})"
# The voice (or the chime) never holds the ticks: lines still count after it.
await counted winecheck "$today" && ok "lines still count after the trigger spoke" ||
  bad "no task progress after the trigger spoke"
# Wine's SAPI makes SpVoice but refuses Speak: the speak action says once in
# the status line (on standard error too) that there is no voice, and chimes
# at each firing instead. The refusal's HRESULT is in the program's log.
refusal=$(grep -a 'speak: ' "$prog/ZolvaLogViewer.log" 2>/dev/null | head -1 | tr -d '\r')
[[ -n $refusal ]] && ok "Wine's voice: ${refusal#* speak: }" || echo "note: no refusal of the voice in the program's log"
told() { (($(no_voice_told) >= 1)); }
await told && ok "the status line said that there is no voice" || bad "the status line never said that there is no voice"
await chimed_more 0 && ok "the chime sounded in the voice's place ($(chimes))" ||
  bad "no chime in the voice's place ($(wc -c <"$out/sound.raw" 2>/dev/null || echo 0) bytes)"
# One more firing: the chime again, the status line not again. (A chime that
# still sounds takes no second one: the line is said again after 20 s.)
before=$(chimes)
another() {
  line_no=$((line_no + 1))
  printf '<font color="white">[ 12時 02分 %02d秒 ]</font><font color="#ffffff">%s %d</font><br>\n' \
    $((line_no % 60)) "$trigger_word" "$line_no" >>"$today"
  AWAIT_SECONDS=20 await chimed_more "${before:-0}"
}
await another && ok "a later firing chimed again ($(chimes))" || bad "no chime for a later firing ($(chimes))"
[[ $(no_voice_told) == 1 ]] && ok "the status line said it once" ||
  bad "the status line said $(no_voice_told) times that there is no voice"
unset ALSA_CONFIG_PATH PULSE_SERVER

# A hotkey pressed while the game (here: the viewer) has the keyboard.
overlay_on() { [[ $(cfg overlay) == true ]]; }
overlay_off() { [[ $(cfg overlay) != true ]]; }
xdotool windowactivate --sync "$win" 2>/dev/null
# Wine takes a registered hotkey from the keys its focused window gets (no X
# key grab to wait for): the window is active, and the press is waited on.
before=$(cfg overlay)
xdotool key ctrl+alt+o
await overlay_on
after=$(cfg overlay)
[[ $before != true && $after == true ]] && ok "Ctrl+Alt+O flipped overlay mode once ($before -> $after)" ||
  bad "Ctrl+Alt+O: overlay $before -> $after"
xdotool key ctrl+alt+o
await overlay_off
[[ $(cfg overlay) != true ]] && ok "a second press flipped it back" || bad "second press: overlay $(cfg overlay)"

docked() { (($(tray_windows) > tray_before)); }
await docked && ok "the tray icon docked in the notification area" ||
  bad "no tray icon in the notification area ($(tray_windows) windows, $tray_before before)"

if ((screenshots)); then
  sleep 2
  shot() {  # shot WINDOW FILE
    local geo
    geo=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print w "x" h "+" x "+" y}')
    "$probe" screen-dump | python3 "$root/scripts/xwd_to_png.py" --crop "$geo" >"$2"
  }
  xdotool windowactivate --sync "$win" 2>/dev/null
  sleep 0.5
  shot "$win" "$root/docs/windows_main_window.png" && ok "screenshot docs/windows_main_window.png"
fi

# A second start hands its folder over and ends.
mkdir -p "$out/other logs"
cp "$root"/samples/logs/*.html "$out/other logs/"
(cd "$prog" && timeout 60 wine64 "$prog/ZolvaLogViewer.exe" --dir "$(win_path "$out/other logs")" >"$out/second.log" 2>&1)
rc=$?
[[ $rc -eq 0 ]] && kill -0 "$viewer" 2>/dev/null && ok "a second start handed over and ended" ||
  bad "second start: exit $rc, first copy $(kill -0 "$viewer" 2>/dev/null && echo running || echo gone)"

# Closing keeps the window state for the next start.
# (The window manager's close reaches Wine after the resize: the X server keeps
# their order.)
xdotool windowsize --sync "$win" 1000 640 2>/dev/null
if ! close_viewer; then
  bad "the viewer did not close"
  kill "$viewer"
fi
# The size asked of the X window holds Wine's frame; the program keeps its own
# client size, which must come back unchanged from a close and a new start.
geometry=$(cfg window_geometry)
[[ $geometry =~ ^\"(9[0-9][0-9]|1000)x(6[0-4][0-9]|5[89][0-9])\+ ]] && ok "closing saved the window state ($geometry)" ||
  bad "saved geometry $geometry"
start_viewer "$logs"
if [[ -n $win ]]; then
  await shown "タイマー表示" && ok "the trigger's timer came back after the restart" ||
    bad "no timer overlay after the restart"
  close_viewer || bad "the restarted viewer did not close"
  again=$(cfg window_geometry)
  [[ ${again%%+*} == "${geometry%%+*}" ]] && ok "the next start restored ${geometry%%+*}\" (up in $startup s)" ||
    bad "restored $again after $geometry"
else
  bad "the second viewer start showed no window"
fi
kill "$writer" 2>/dev/null

# --- paths past 260 characters ---------------------------------------------
parts=""
for part in 1 2 3 4 5; do parts="$parts/$(printf 'ながいフォルダ名%.0s' 1 2 3 4 5)_$part"; done
# The program folder itself past 260 characters, wherever this tree lies.
base=$(win_path "$out/long$parts/prog")
pad=$((270 - ${#base}))
((pad < 1)) && pad=1
long="$out/long/$(printf 'x%.0s' $(seq $pad))$parts"
mkdir -p "$long/logs"
cp -r "$prog" "$long/prog"
cp "$root"/samples/logs/*.html "$long/logs/"
long_today=$long/logs/$(date +ZolvaChatLog_%Y_%m_%d.html)
wlong=$(win_path "$long/prog")
echo "long program folder: ${#wlong} characters"
prog_saved=$prog
prog=$long/prog config=$long/prog/ZolvaLogViewer.config.json
printf '{"zolva_install_dir": "%s", "task_rules": [{"id": "longpath", "title": "L", "keyword": "%s", "task_type": "daily", "target_count": 9, "color": "#ffcc00"}]}' \
  "$wgame" "$keyword" >"$config"
start_viewer "$long/logs"
if [[ -n $win ]]; then
  progress=""
  await counted longpath "$long_today"
  [[ $progress == *longpath* ]] && ok "program folder, log folder and task files past 260 characters work" ||
    bad "nothing counted with paths past 260 characters"
  close_viewer || bad "the viewer with a program folder past 260 characters did not close"
else
  bad "no window with a program folder past 260 characters"
fi
prog=$prog_saved

# --- larger display scales -------------------------------------------------
# Wine takes its system DPI from "LogPixels" under HKCU\Control Panel\Desktop
# (what winecfg's screen resolution sets), read as each program starts, and
# reports it as every monitor's DPI: a Windows Qt scales by 1.25 at 120 and by
# 1.5 at 144. On a 1920x1080 screen 150 % leaves 1280x720 logical pixels.
# Each start opens every window at its default size, and each window, frame
# included, must lie on the screen.
timeout 20 wineserver -k 2>/dev/null
mkdir -p "$out/scale"
start_display "$out/scale" 1920x1080 || bad "no 1920x1080 display"
scale_titles=("Zolva ログビューア" "計測画面" "計測履歴" "課題管理画面" "課題追跡画面" "争奪戦補助")
frame_of() {  # X window -> "X Y W H" of the root's child that holds it (the window manager's frame)
  local w=$1 info parent top
  for _ in 1 2 3 4 5 6; do
    info=$(xwininfo -id "$w" -tree 2>/dev/null) || return 1
    top=$(sed -n 's/.*Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
    parent=$(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")
    [[ -z $parent || $parent == "$top" ]] && break
    w=$parent
  done
  xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
on_screen() {  # title: its frame lies within 1920x1080 ($where: the frame)
  local id x y w h
  id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
  [[ -n $id ]] || return 1
  read -r x y w h < <(frame_of "$id") || return 1
  where="${w}x${h}+${x}+${y}"
  ((x >= 0 && y >= 0 && x + w <= 1920 && y + h <= 1080))
}
# drawn TITLE: the window, brought alone to the top as a player's click does
# ($alone), shows more than one colour ($colours: how many, $commonest); a
# window that drew nothing is all one colour, black on Xvfb.
drawn() {
  local id
  alone=0 colours="" commonest=""
  id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
  [[ -n $id ]] || return 1
  xdotool windowactivate "$id" 2>/dev/null
  "$probe" on-top "$id" || return 1
  alone=1
  read -r colours commonest < <("$probe" colours "$id") || return 1
  ((colours > 1))
}
framed() {  # title: the window manager put a frame around it
  local id info
  id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -1)
  [[ -n $id ]] || return 1
  info=$(xwininfo -id "$id" -tree 2>/dev/null) || return 1
  [[ $(sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info") != \
     "$(sed -n 's/.*Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$info")" ]]
}
for dpi in 120 144; do
  prog=$out/scale-$dpi config=$out/scale-$dpi/ZolvaLogViewer.config.json
  cp -r "$prog_saved" "$prog"
  # The trigger's timer would come back over the windows measured here.
  rm -rf "$prog/task_checks" "$prog/trigger_timers.json"
  echo '{"show_meter_window": true, "show_history_window": true, "show_tasks_window": true,
         "show_tasks_overlay_window": true, "show_abandon_window": true}' >"$config"
  wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    bad "LogPixels $dpi could not be set"
  start_viewer "$logs"
  if [[ -z $win ]]; then
    bad "$dpi DPI: the viewer's main window did not appear"
    continue
  fi
  for title in "${scale_titles[@]}"; do
    where=""
    await on_screen "$title" && ok "$dpi DPI: '$title' on the 1920x1080 screen ($where)" ||
      bad "$dpi DPI: '$title' missing or off the 1920x1080 screen (${where:-no window})"
  done
  for title in "${scale_titles[@]}"; do
    if await drawn "$title"; then
      ok "$dpi DPI: '$title' drawn ($colours colours, alone on top)"
    elif ((alone)); then
      bad "$dpi DPI: '$title' drew nothing: all #$commonest, alone on top"
    else
      bad "$dpi DPI: '$title' never came alone to the top"
    fi
  done
  if [[ $dpi == 144 ]]; then
    # Taken once every window is framed: the window manager frames a window
    # a moment after Wine maps it.
    for title in "${scale_titles[@]}"; do
      await framed "$title" || bad "144 DPI: '$title' not framed"
    done
    "$probe" screen-dump | python3 "$root/scripts/xwd_to_png.py" >"$out/scale-144dpi.png" &&
      ok "screenshot at 144 DPI: $out/scale-144dpi.png"
  fi
  close_viewer || { bad "$dpi DPI: the viewer did not close"; kill "$viewer"; }
done
prog=$prog_saved

((failed)) && echo "windows check: FAILED" || echo "windows check: passed"
exit $failed
