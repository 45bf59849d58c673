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
for _ in $(seq 100); do
  [ -s display ] && break
  sleep 0.1
done
[ -s display ] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 display)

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
for _ in $(seq 100); do
  [ -s held ] && break
  sleep 0.1
done
port=$(head -1 held)
[ -n "$port" ] || fail "no port held"

QT_QPA_PLATFORM=xcb NO_AT_BRIDGE=1 "$window" --overlay --overlay-port "$port" >out 2>err &
pids+=($!)
timeout 30 xdotool search --sync --onlyvisible --name '^Skyvane$' >/dev/null ||
  fail "the window did not open: $(cat err)"
box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Stream overlay$' | head -1) ||
  fail "no box named 'Stream overlay': $(cat err)"
[ -n "$box" ] || fail "no box named 'Stream overlay'"
grep -q "cannot serve the overlay on 127.0.0.1:$port" err ||
  fail "the error stream does not name the port: $(cat err)"
kill -0 "${pids[2]}" || fail "the window ended"
echo "overlay_window_box_test: the window opened and said the overlay is off"
