#!/usr/bin/env bash
# The Debian package tried as a new player would: built, installed with apt,
# then, as a new user with a fresh home folder on a private Xvfb display, the
# viewer started from the PATH on a copy of the sample logs shows its window
# and keeps its files under ~/.config/ZolvaLogViewer; zolva-logtool runs from
# the PATH; the package is removed and the user's files stay. Run as root;
# the package, the user and the processes are cleaned up on every exit.
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
[[ $(id -u) -eq 0 ]] || { echo "run as root: it installs a package and adds a user" >&2; exit 1; }

package=zolva-log-viewer
user=zolvadebcheck
bash scripts/package-deb.sh
deb=$(echo "$src/dist/${package}"_*.deb)  # the script leaves just one
version=$(dpkg-deb -f "$deb" Version)

out=$(mktemp -d /tmp/zolva-deb-check.XXXXXX)
chmod 755 "$out"
home=$out/home
pids=()
cleanup() {
  local status=$?
  set +e
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "$package" >/dev/null </dev/null || status=1
  fi
  id "$user" >/dev/null 2>&1 && userdel "$user"
  rm -rf "$out"
  ((status == 0)) && echo "package check passed" || echo "package check FAILED"
  exit "$status"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
# Asks again for up to a minute (a busy machine may be slow; no fixed pause
# is ever long enough): the window's properties follow its first showing.
eventually() {
  local end=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}

# A user left over by a run that was killed is ours to replace.
id "$user" >/dev/null 2>&1 && userdel "$user"
useradd --home-dir "$home" --create-home --shell /bin/sh "$user"
cp -r samples/logs "$home/logs"
mkdir -m 700 "$home/.run"
chown -R "$user:" "$home"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" </dev/null >"$out/apt.log" 2>&1 ||
  { cat "$out/apt.log"; fail "apt-get install $deb"; }

# The user's session: a clean environment, nothing of root's. setpriv and env
# exec, so a process started in the background has the pid that $! tells.
session=(setpriv --reuid="$user" --regid="$user" --init-groups -- env -i HOME="$home" USER="$user" LOGNAME="$user"
  PATH=/usr/local/bin:/usr/bin:/bin XDG_RUNTIME_DIR="$home/.run" LANG=C.UTF-8)
# Made by root as an X server expects it, not by the test user.
[[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix
"${session[@]}" Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$out/display" 2>/dev/null &
pids+=($!)
eventually test -s "$out/display" || fail "Xvfb did not start"
session+=(DISPLAY=":$(cat "$out/display")")
as_user() { "${session[@]}" "$@"; }

[[ $(as_user sh -c 'command -v zolva-log-viewer') == /usr/bin/zolva-log-viewer ]] || fail "zolva-log-viewer not on the PATH"
"${session[@]}" zolva-log-viewer --dir "$home/logs" >"$out/viewer.log" 2>&1 &
viewer=$!
pids+=("$viewer")
win=$(as_user timeout 60 xdotool search --sync --onlyvisible --name 'Zolva' | head -1) || true
[[ -n $win ]] || { cat "$out/viewer.log"; fail "the main window did not appear"; }
echo "ok: the main window appeared"
# Read whole, then searched: a grep -q that stops early would fail the
# pipeline under pipefail while xprop still writes the icon's pixels.
has_icon() {
  local icon
  icon=$(as_user xprop -id "$win" _NET_WM_ICON) && [[ $icon == *"Icon ("* ]]
}
eventually has_icon || { as_user xprop -id "$win" | cut -c1-100; fail "the window has no icon from /usr/share/zolva-log-viewer"; }
echo "ok: its icon came from the installed resources"
as_user xprop -id "$win" WM_CLASS | grep -q '"zolva-log-viewer"' || fail "WM_CLASS does not match the menu entry's StartupWMClass"

config=$home/.config/ZolvaLogViewer
eventually test -s "$config/ZolvaLogViewer.config.json"
for f in ZolvaLogViewer.config.json abandon_patterns.json; do
  [[ -s $config/$f ]] || { ls -la "$config" 2>&1; cat "$out/viewer.log"; fail "no $f under ~/.config/ZolvaLogViewer"; }
  [[ $(stat -c %U "$config/$f") == "$user" ]] || fail "$f is not the user's"
done
echo "ok: configuration and pattern file under ~/.config/ZolvaLogViewer"

# A second start hands over to the running copy through its lock and socket.
as_user zolva-log-viewer --dir "$home/logs" >"$out/second.log" 2>&1 || { cat "$out/second.log"; fail "second start"; }
echo "ok: a second start handed over"

[[ $(as_user zolva-logtool --version) == "zolva-logtool $version" ]] || fail "zolva-logtool --version"
lines=$(as_user zolva-logtool parse "$home"/logs/ZolvaChatLog_*.html | grep -c '"message"') || true
((lines > 0)) || fail "zolva-logtool parse printed no line"
echo "ok: zolva-logtool parse printed $lines lines"

kill "$viewer"
wait "$viewer" || true
unset 'pids[-1]'

DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq "$package" </dev/null >"$out/apt.log" 2>&1 ||
  { cat "$out/apt.log"; fail "apt-get remove"; }
[[ ! -e /usr/bin/zolva-log-viewer && ! -e /usr/bin/zolva-logtool && ! -e /usr/share/zolva-log-viewer ]] ||
  fail "files left after removal"
[[ -s $config/ZolvaLogViewer.config.json && -s $config/abandon_patterns.json ]] || fail "the user's files went with the package"
echo "ok: removed cleanly; the user's files stay"
