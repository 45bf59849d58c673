#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the build's own prefix, quietly:
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# CMake uses it as the emulator of the windows preset, so ctest runs the Windows test
# programs unchanged. The first run creates the prefix (several seconds). Runs that start
# meanwhile wait until it is whole: Wine writes the prefix's files while it creates it,
# so only a marker written after that says it is ready.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
ready=$prefix/.skyvane-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
      wineserver -w 2>/dev/null || true
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
# Keeps Wine's server up between the test programs (each would otherwise start and stop
# one, a few seconds each); it ends by itself 30 s after the last program.
wineserver -p30 </dev/null >/dev/null 2>&1 || true

# The program writes into files, passed on when it ends: the services Wine starts with
# the first program of a server inherit its output and hold it open until the server
# ends, and ctest, reading a test's output to its end, would wait for them.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
run() {
  status=0
  "$wine" "$@" >"$out" 2>"$err" || status=$?
}
run "$@"
# A program that fails without a byte of output most likely never ran: Wine failed
# before it. Seen once in CI, a test failed in 0.04 s with nothing printed, where the
# quickest start takes 0.1 s. Such a run is started once more, and the retry is said; a
# program that fails that way twice fails.
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$err" ]; then
  echo "wine-run.sh: $1 ended with status $status before writing anything; starting it again" >&2
  run "$@"
fi
cat "$out"
cat "$err" >&2
exit "$status"
