#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the session library's index on a folder of recordings: the first index against
# `cat` of the same files (the floor: reading them at all), opening it again with nothing
# changed, and after one recording changed; with the peak memory of each.
#
#   bench/library_load.sh [BUILD_DIR] [COUNT] [ROWS]   (defaults: build/release, 20, 60000)
#   bench/library_load.sh build/release 200 60000      (the full size: about 3 GB)
#
# skyvane-make-recording flies the same flight every time (a fixed seed), so one recording
# is made and copied to COUNT files in sub-folders of BUILD_DIR/bench/library-COUNTxROWS/,
# with the simulator's course as a gates file, once; every run reads them from the page
# cache. Each file is read in full whatever it holds, so copies cost what distinct ones do.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
count=${2:-20}
rows=${3:-60000}
dir=$build/bench/library-${count}x$rows
distinct=1

if [ ! -f "$dir/.made" ]; then
  rm -rf "$dir"
  mkdir -p "$dir/made"
  for ((i = 0; i < distinct; i++)); do
    "$build"/bin/skyvane-make-recording "$dir/made/flight-$i.csv" "$rows" >/dev/null
  done
  for ((i = 0; i < count; i++)); do
    sub=$dir/week-$((i / 10))
    mkdir -p "$sub"
    cp "$dir/made/flight-$((i % distinct)).csv" "$sub/session-$i.csv"
  done
  rm -rf "$dir/made"
  "$build"/bin/skyvane-libraryload --gates "$dir/Sim course.gates.json"
  touch "$dir/.made"
fi
files=$(find "$dir" -name '*.csv' | sort)
mb=$(cat $files | wc -c)
echo "$count recordings of $rows rows, $((mb / 1000000)) MB: $dir"
cat $files >/dev/null  # into the page cache

seconds() { /usr/bin/time -f "%e s, peak %M KB" "$@" 2>&1 >/dev/null | tail -1; }
# shellcheck disable=SC2086 # one argument per file
echo "cat of the files:         $(seconds cat $files)"
rm -f "$dir/.skyvane-library.sqlite"
echo "first index:              $("$build"/bin/skyvane-libraryload "$dir")"
echo "again, nothing changed:   $("$build"/bin/skyvane-libraryload "$dir")"
changed=$(echo "$files" | head -1)
cp "$changed" "$changed.tmp" && mv "$changed.tmp" "$changed"  # a new modification time
echo "again, one changed:       $("$build"/bin/skyvane-libraryload "$dir")"
echo "skyvane-review --library: $(seconds "$build"/bin/skyvane-review --library "$dir" --json)"
