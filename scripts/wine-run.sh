#!/usr/bin/env bash
# Runs a Windows program under Wine with the build's own prefix, quietly:
#   scripts/wine-run.sh PREFIX PROGRAM.exe [ARGS...]
# CMake uses it as the emulator of the windows preset, so ctest runs the Windows test
# programs unchanged. The first run creates the prefix (several seconds); runs that
# start together wait for that instead of creating it twice.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      wineserver -w 2>/dev/null || true
    fi
  ) 9>"$prefix.lock"
fi
# Keeps Wine's server up between the test programs (each would otherwise start and stop
# one, a few seconds each); it ends by itself 30 s after the last program.
wineserver -p30 2>/dev/null || true
exec "$wine" "$@"
