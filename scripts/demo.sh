#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries Skyvane without the game: the telemetry simulator flies in the background
# while the window runs in front; closing the window stops the simulator.
#   scripts/demo.sh BIN_DIR [skyvane-sim options...]
# Press "Start UDP Listener" in the window to see the flight (127.0.0.1:9001).
set -euo pipefail
bin="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"

"$bin/skyvane-sim" --quiet "$@" &
sim=$!
stop_sim() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}
trap stop_sim EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

echo "skyvane: the simulator sends a race flight to 127.0.0.1:9001; press \"Start UDP Listener\"."
"$here/start-window.sh" "$bin/skyvane"
