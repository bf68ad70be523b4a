# Sourced by the real-display checks. Everything here waits on a state with a
# generous bound, never for a fixed time: the checks run on busy machines.
# Needs: $probe (x11_probe), a global array pids (what stop_pids ends), $out
# (the check's folder) and $failed (set by bad).

# await CMD...: runs CMD until it succeeds, for up to AWAIT_SECONDS (60).
await() {
  local end=$((SECONDS + ${AWAIT_SECONDS:-60}))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}

# start_display DIR WIDTHxHEIGHT: a private Xvfb with openbox running on it;
# exports DISPLAY, and the window manager's pid as wm_pid. Its logs go to DIR.
start_display() {
  local dir=$1 size=$2
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  pids+=($!)
  if ! await test -s "$dir/display"; then
    echo "FAILED: Xvfb did not start"
    tail -5 "$dir/xvfb.log"
    return 1
  fi
  export DISPLAY=:$(cat "$dir/display")
  openbox >"$dir/openbox.log" 2>&1 &
  wm_pid=$!
  pids+=($wm_pid)
  if ! await "$probe" wm-ready; then
    echo "FAILED: openbox did not start"
    tail -5 "$dir/openbox.log"
    return 1
  fi
}

# The tree is read whole before it is searched: under pipefail, a grep -q that
# stops at its match leaves xwininfo writing into a closed pipe, and the
# pipeline fails although the panel is there (often, on a busy machine).
tray_up() {
  local tree
  "$probe" tray-ready && tree=$(xwininfo -root -tree 2>/dev/null) && [[ $tree == *'("panel" "trayer")'* ]]
}

# start_tray DIR TRAYER-ARGS...: a notification area on the display. A trayer
# that dies or never comes up is started once more; its log stays in DIR.
start_tray() {
  local dir=$1 attempt pid
  shift
  for attempt in 1 2; do
    trayer "$@" >"$dir/trayer-$attempt.log" 2>&1 &
    pid=$!
    pids+=($pid)
    AWAIT_SECONDS=45 await tray_up && return 0
    echo "note: trayer try $attempt did not come up ($(kill -0 "$pid" 2>/dev/null && echo running || echo ended)):"
    tail -5 "$dir/trayer-$attempt.log"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 1
}

# ended PID: the process is gone (a child of this shell: reaped as well).
ended() { ! kill -0 "$1" 2>/dev/null; }

has_menu() { [[ -n $("$probe" menus) ]]; }
no_menu() { [[ -z $("$probe" menus) ]]; }

# tray_menu_pick ICON KEYS...: right-clicks the tray icon at ICON ("X Y"),
# waits for its menu and types KEYS into it. A click or keys that a busy
# machine lost (the menu never came, or stayed open) are given again.
tray_menu_pick() {
  local icon=$1 attempt
  shift
  for attempt in 1 2 3; do
    if no_menu; then
      # shellcheck disable=SC2086
      xdotool mousemove $icon click 3
      AWAIT_SECONDS=20 await has_menu || continue
    fi
    xdotool key "$@"
    AWAIT_SECONDS=20 await no_menu && return 0
  done
  return 1
}

# A portable copy of the viewer in $out/prog with its resources, a home and
# today's empty log in $out/logs (its path in $log).
prepare_viewer() {  # prepare_viewer VIEWER SOURCE_DIR
  prog=$out/prog
  mkdir -p "$prog" "$out/home" "$out/logs"
  cp "$1" "$prog/"
  cp -r "$2/resources" "$prog/resources"
  log=$out/logs/ZolvaChatLog_$(date +%Y_%m_%d).html
  printf '<html>\n' >"$log"
}

ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failed=1; }

has_window() { [[ -n $("$probe" window "$1") ]]; }
no_window() { [[ -z $("$probe" window "$1") ]]; }

# stop_pids: ends what the check started ($pids), the last first.
stop_pids() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
}

# start_viewer LOG: the viewer of prepare_viewer on $out/logs, its output in
# $out/LOG, its pid in viewer_pid; ends the check when no window comes up.
start_viewer() {
  "$prog/ZolvaLogViewer" --dir "$out/logs" --interval-ms 200 >"$out/$1" 2>&1 &
  viewer_pid=$!
  pids+=($viewer_pid)
  await has_window "Zolva ログビューア" || { bad "the viewer's window did not appear"; cat "$out/$1"; exit 1; }
}
stop_viewer() {  # the viewer of start_viewer, waited for
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null
}

# Clicks through a window: the probe's catch-clicks writes each click it gets
# to $out/clicks, and $bare_x $bare_y is a spot none of our windows covers.
# click_through TITLE: the window and its frame have an empty input region.
click_through() { local r; r=$("$probe" input-rects "$("$probe" window "$1" | head -1)"); [[ $r =~ ^(0\ )+$ ]]; }
caught_after() { tail -n +$(($1 + 1)) "$out/clicks" | grep -qx "$2 $3"; }  # line, x, y
clicked() {  # x y: the click reached the window beneath; the clicks before it stay in $before
  before=$(wc -l <"$out/clicks")
  xdotool mousemove "$1" "$2" click 1 mousemove "$bare_x" "$bare_y" click 1
  # Clicks reach the catcher in order: once the bare spot's is in, the first
  # click was either caught or taken by a window of ours.
  await caught_after "$before" "$bare_x" "$bare_y" || return 1
  caught_after "$before" "$1" "$2"
}
