#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the session library's index on a folder of recordings: the first index against
# `cat` of the same files (the floor: reading them at all), opening it again with nothing
# changed, and after one recording changed; with the peak memory of each.
#
#   bench/library_load.sh [BUILD_DIR] [COUNT] [ROWS]   (defaults: build/release, 20, 60000)
#   bench/library_load.sh build/release 200 60000      (the full size: about 3 GB)
#   CORES=0,1 RUNS=5 bench/library_load.sh ...          (on those cores only, as taskset
#                                                        -c; the first index and cat the
#                                                        median of RUNS runs, default 1)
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
runs=${RUNS:-1}
pin=()
[ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")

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
# The line of the median run by its seconds: the field before " s".
median() { awk '{ for (i = 1; i < NF; i++) if ($(i + 1) ~ /^s,?$/) t = $i; print t "\t" $0 }' |
  sort -n | awk -F '\t' '{ l[NR] = $2 } END { print l[int((NR + 1) / 2)] " (median of " NR ")" }'; }
uptime
# shellcheck disable=SC2086 # one argument per file
echo "cat of the files:         $(for ((i = 0; i < runs; i++)); do seconds "${pin[@]}" cat $files; done | median)"
echo "first index:              $(for ((i = 0; i < runs; i++)); do
  rm -f "$dir/.skyvane-library.sqlite"
  "${pin[@]}" "$build"/bin/skyvane-libraryload "$dir"
done | median)"
echo "again, nothing changed:   $("${pin[@]}" "$build"/bin/skyvane-libraryload "$dir")"
changed=$(echo "$files" | head -1)
cp "$changed" "$changed.tmp" && mv "$changed.tmp" "$changed"  # a new modification time
echo "again, one changed:       $("${pin[@]}" "$build"/bin/skyvane-libraryload "$dir")"
echo "skyvane-review --library: $(seconds "${pin[@]}" "$build"/bin/skyvane-review --library "$dir" --json)"
uptime
