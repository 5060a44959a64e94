#!/usr/bin/env bash
# The real program's window on a virtual X display, read as a task bar reads
# it: the title bar's text (_NET_WM_NAME) is the caption; the task-bar
# entry's (the icon name) and the window's class are the application's
# title, which comes from the program's file name: a copy named ČEŠTINA.EXE
# is "Čeština".
#
#   tests/gui/x11-window.sh PROGRAM
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
PROGRAM=$(realpath "${1:?usage: x11-window.sh PROGRAM}")
source "$ROOT/tests/support/tools.sh"
source "$ROOT/tools/virtual-display.sh"
require_tools xvfb-run Xvfb xdotool xprop

if [ -z "${Q2_X11_ON_DISPLAY:-}" ]; then
  Q2_X11_ON_DISPLAY=1 on_virtual_display "$0" "$PROGRAM"
  exit
fi

CAPTION="Quelmar 2 : Vestorina  DVD_EN ver.1.0"
WORK=$(mktemp -d)
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "x11-window: FAILED: $*" >&2
  exit 1
}

# No game anywhere: an empty prefix; the log goes into the work folder.
mkdir -p "$WORK/prefix" "$WORK/state"
mkdir -p "$WORK/bin"
cp "$PROGRAM" "$WORK/bin/ČEŠTINA.EXE"
# The window's library, where the program looks for it.
ln -s "$(dirname "$PROGRAM")/../lib" "$WORK/lib"
# On the virtual display whatever session the test runs in.
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb WINEPREFIX="$WORK/prefix" XDG_STATE_HOME="$WORK/state" \
  LC_ALL=C.UTF-8 "$WORK/bin/ČEŠTINA.EXE" >"$WORK/output" 2>&1 &
APP_PID=$!

window=""
for _ in $(seq 200); do
  window=$(xdotool search --name "^$CAPTION\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its window showed: $(cat "$WORK/output")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window captioned \"$CAPTION\" appeared"

# One property as UTF-8 text, without its name.
property() { xprop -id "$window" -notype -f "$1" 8u "$1" | sed 's/^[^=]*= //'; }

expect() { # property, expected value as xprop prints it
  local got
  got=$(property "$1")
  [ "$got" = "$2" ] || fail "$1 is $got, not $2"
}
expect _NET_WM_NAME "\"$CAPTION\""
expect _NET_WM_ICON_NAME '"Čeština"'
expect WM_CLASS '"ČEŠTINA.EXE", "Čeština"'
echo "x11-window: the caption on the title bar, \"Čeština\" on the task-bar entry and in the class"
