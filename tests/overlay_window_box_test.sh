#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window asked for its stream overlay on a port that another program holds, as the
# desktop entry's action starts it: it opens all the same and says in a box that the
# overlay is off, since nobody reads its error stream there. Under a real X server
# (Xvfb), found by the box's title with xdotool (scripts/install-deps.sh).
#   overlay_window_box_test.sh SKYVANE WORK_DIR
set -euo pipefail
window=$1
work=$2
# shellcheck source=support/script_test.sh
. "$(dirname "$0")/support/script_test.sh" "$work"

exec 7>display
Xvfb -displayfd 7 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
wait_for 30 test -s display || fail "Xvfb did not start"
DISPLAY=:$(head -1 display)
export DISPLAY

# A port held by another program: a listening socket of this test's own.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(120)
' >held &
pids+=($!)
wait_for 30 test -s held || fail "no port held"
port=$(head -1 held)
[ -n "$port" ] || fail "no port held"

# Under ThreadSanitizer (its test preset sets TSAN_OPTIONS) the window runs on Qt's own
# event loop, not GLib's: GLib is not built with it, and a Qt thread's wake-up file, made
# on that thread and written by the window's, now and then reads as a race on the file,
# which ends the window. Ignoring GLib's calls instead would hide the order its wake-ups
# give every other window test.
if [ -n "${TSAN_OPTIONS:-}" ]; then
  export QT_NO_GLIB=1
fi
QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 "$window" --overlay --overlay-port "$port" >out 2>err &
window_pid=$!
pids+=("$window_pid")
# A visible window titled TITLE (a pattern). A program that ended is told at once with
# what it said, instead of waiting out the deadline for a window that cannot come.
shows() {
  kill -0 "$window_pid" 2>/dev/null || fail "the window ended: $(cat err)"
  xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}
wait_for 60 shows '^Skyvane$' || fail "the window did not open: $(cat err)"
wait_for 60 shows '^Stream overlay$' || fail "no box named 'Stream overlay': $(cat err)"
grep -q "cannot serve the overlay on 127.0.0.1:$port" err ||
  fail "the error stream does not name the port: $(cat err)"
kill -0 "$window_pid" || fail "the window ended"
echo "overlay_window_box_test: the window opened and said the overlay is off"
