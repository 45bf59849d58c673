#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The overlay page in a real browser, as OBS's browser source shows it: headless
# Chromium loads /sticks from a running skyvane-record --overlay fed by skyvane-sim,
# and its screenshot shows each stick where the datagrams put it, on a transparent
# background. Needs chromium and ImageMagick's convert (scripts/install-deps.sh).
#   overlay_browser_test.sh SKYVANE_RECORD SKYVANE_SIM WORK_DIR
set -euo pipefail
record=$1
sim=$2
work=$3
# shellcheck source=support/script_test.sh
. "$(dirname "$0")/support/script_test.sh" "$work"

# The port a program printed in its first lines: "PREFIX<port>".
port_line() { grep -q "^$2[0-9]" "$1"; }
printed_port() {
  local file=$1 prefix=$2
  wait_for 60 port_line "$file" "$prefix" || fail "no '$prefix' line in $file: $(cat "$file")"
  sed -n "s|^${prefix}\([0-9]*\).*|\1|p" "$file"
}

# 1. A short simulated flight, recorded, gives a real file to build the replay from.
"$record" --port 0 --rate max --count 20 base.csv > base.out 2> base.err &
pids+=($!)
udp=$(printed_port base.out "Listening on 127.0.0.1:")
"$sim" --port "$udp" --rate 200 --count 400 --quiet
wait "${pids[-1]}" || fail "the first recording failed: $(cat base.err)"

# 2. That flight's last row with the sticks held where this test looks for them
# (throttle down, yaw full left, pitch full forward, roll full right) for five minutes,
# longer than the test may run: once the replay ends the page turns stale and clear.
awk -F, -v OFS=, '
  NR == 1 {
    for (i = 1; i <= NF; i++) col[$i] = i
    print; next
  }
  { last = $0 }
  END {
    n = split(last, cell, ",")
    for (k = 1; k <= 30000; k++) {
      cell[col["Timestamp"]] = 1700000000000 + 10 * k
      cell[col["SimTime"]] = sprintf("%.4f", k * 0.01)
      cell[col["InputThrottle"]] = "0.0000"
      cell[col["InputYaw"]] = "-1.0000"
      cell[col["InputPitch"]] = "1.0000"
      cell[col["InputRoll"]] = "1.0000"
      row = cell[1]
      for (i = 2; i <= n; i++) row = row OFS cell[i]
      print row
    }
  }' base.csv > held.csv

# 3. The program under test, and the replay feeding it.
"$record" --port 0 --rate max --overlay --overlay-port 0 live.csv > live.out 2> live.err &
pids+=($!)
udp=$(printed_port live.out "Listening on 127.0.0.1:")
web=$(printed_port live.out "Overlay for OBS at http://127.0.0.1:")
"$sim" --port "$udp" --replay held.csv --quiet > sim.out 2> sim.err &
pids+=($!)
sim_pid=$!
# A page gets the newest state as it connects: the screenshots start once the recorder
# has written a row, so that there is one.
has_rows() { [ -f live.csv ] && [ "$(wc -l < live.csv)" -ge 2 ]; }
wait_for 60 has_rows || fail "no rows reached the recorder: $(cat sim.err live.err)"

# A pixel of the screenshot as "R G B A", each 0 to 255.
pixel() {
  convert "$1" -crop "1x1+$2+$3" -depth 8 -type TrueColorAlpha txt:- | tail -1 |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p'
}
is_red() { # the stick's colour, #ff3b30, drawn opaque
  local r g b a
  read -r r g b a <<< "$(pixel "$@")"
  [ "$r" -gt 200 ] && [ "$g" -lt 110 ] && [ "$b" -lt 110 ]
}
is_clear() {
  local r g b a
  read -r r g b a <<< "$(pixel "$@")"
  [ "$a" = "0" ]
}

# Page geometry at scale 1 (the design table, overlay/overlay_look.h): the gimbals are
# 150 px squares at x 18 and 202, y 18; a stick at full deflection sits 12 px inside the
# square's edge.
status=0
# mode, then the pixel of each stick and of each gimbal's opposite corner
while read -r mode lx ly rx ry olx oly orx ory; do
  shot="shot-mode$mode.png"
  # The page draws once its socket has brought the newest state, and a loaded machine
  # may take longer than the virtual time Chromium gives the page: a shot without both
  # sticks is taken again, until the deadline, and then judged as it is.
  sticks_drawn() {
    timeout 60 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
      --window-size=400,200 --default-background-color=00000000 --virtual-time-budget=3000 \
      --screenshot="$work/$shot" "http://127.0.0.1:$web/sticks?mode=$mode&fade=0" \
      > "chromium-$mode.log" 2>&1 || fail "chromium failed: $(tail -5 "chromium-$mode.log")"
    [ -s "$shot" ] || fail "no screenshot from chromium"
    is_red "$shot" "$lx" "$ly" && is_red "$shot" "$rx" "$ry"
  }
  wait_for 60 sticks_drawn || true
  kill -0 "$sim_pid" 2>/dev/null || fail "the replay ended before the mode $mode screenshot"
  for at in "$lx $ly" "$rx $ry"; do
    # shellcheck disable=SC2086
    is_red "$shot" $at || { echo "mode $mode: no stick at $at: $(pixel "$shot" $at)" >&2; status=1; }
  done
  for at in "$olx $oly" "$orx $ory" "93 93" "277 93"; do
    # shellcheck disable=SC2086
    ! is_red "$shot" $at || { echo "mode $mode: a stick at $at" >&2; status=1; }
  done
  for at in "390 190" "380 5" "5 195"; do
    # shellcheck disable=SC2086
    is_clear "$shot" $at || { echo "mode $mode: background at $at: $(pixel "$shot" $at)" >&2; status=1; }
  done
done <<'CASES'
2 30 156 340 30 156 30 214 156
1 30 30 340 156 156 156 214 30
3 156 30 214 156 30 156 340 30
4 156 156 214 30 30 30 340 156
CASES
[ "$status" -eq 0 ] || fail "the screenshots in $work do not show the sticks"
echo "overlay_browser_test: sticks and transparent background as sent"
