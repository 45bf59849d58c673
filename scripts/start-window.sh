#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a Skyvane program that opens a window, or says in one line why it cannot.
set -euo pipefail
program="$1"
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "skyvane: no display to open the window on (DISPLAY is not set); run it under Xvfb: apt-get install xvfb && xvfb-run -a make ${MAKECMDGOALS:-run}" >&2
  exit 1
fi
exec "$program" "$@"
