#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a Windows program under Wine with the build's own prefix, quietly:
#   scripts/wine-run.sh [--dll-dir DIR]... PREFIX PROGRAM.exe [ARGS...]
# CMake uses it as the emulator of the windows preset, so ctest runs the Windows test
# programs unchanged; --dll-dir puts a folder of DLLs (Qt's, the C++ runtime) on the
# program's search path. The first run creates the prefix (several seconds). Runs that start
# meanwhile wait until it is whole: Wine writes the prefix's files while it creates it,
# so only a marker written after that says it is ready.
set -euo pipefail
dll_dirs=()
while [ "${1:-}" = --dll-dir ]; do
  dll_dirs+=("$2")
  shift 2
done
prefix=$(realpath -m "$1")
shift
if [ ${#dll_dirs[@]} -gt 0 ]; then
  # Wine maps the drive Z: to /; WINEPATH is the search path it adds for the program.
  path=$(printf 'Z:%s;' "${dll_dirs[@]}")
  export WINEPATH="${path%;}${WINEPATH:+;$WINEPATH}"
fi
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
ready=$prefix/.skyvane-ready

# Wine turns a Windows path into a Linux file name in the character set of LC_CTYPE. In
# the C locale of a minimal root that is ASCII, and a path with a letter outside it
# ("Jürgen") cannot be made at all: CreateDirectoryW fails with ERROR_PATH_NOT_FOUND.
# Linux's own names are UTF-8, as on any desktop, so Wine gets a UTF-8 character type
# (C.UTF-8 is built into glibc); the other categories stay the caller's.
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
  if [ -n "${LC_ALL:-}" ]; then
    export LANG=$LC_ALL
    unset LC_ALL
  fi
  export LC_CTYPE=C.UTF-8
fi

# Qt's offscreen platform, which the window tests use, reads fonts from one folder on
# Windows and finds none in a new prefix: it gets the same families the Linux tests
# draw with, so texts have the same widths on both.
fonts_for_qt() {
  mkdir -p "$1"
  local f
  for f in /usr/share/fonts/truetype/noto/NotoSans-*.ttf \
    /usr/share/fonts/truetype/noto/NotoSansMono-*.ttf /usr/share/fonts/truetype/dejavu/*.ttf; do
    [ -f "$f" ] && ln -sf "$f" "$1/"
  done
  return 0
}
# Wine hands a program no QT_* variable of its own environment, only WINEQT_* renamed.
export WINEQT_QPA_FONTDIR="Z:$prefix/qt-fonts"
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      "$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
      wineserver -w 2>/dev/null || true
      fonts_for_qt "$prefix/qt-fonts"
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
