#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times skyvane-review's summary of a 1,000,000-row recording: `skyvane-review --summary
# --json` against `wc -l` (the floor: reading the file at all) and pandas read_csv (the
# usual way to look at a CSV), each the median of RUNS runs, with its peak memory; then
# --laps of the same file, and the summary's time and peak memory at 100,000 and
# 4,000,000 rows, which stream as the million does (the peak stays flat).
#
#   bench/review_load.sh [BUILD_DIR] [RUNS]     (defaults: build/release, 5)
#
# Needs /usr/bin/time (Debian: time) and, for the comparison, python3-pandas; neither
# is needed by the program. The recordings are made once, by skyvane-make-recording,
# into BUILD_DIR/bench/review-*.csv (the largest is about 1 GB); they are read from the
# page cache after the first run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-5}
python=${PYTHON:-/usr/bin/python3}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

# The recording of ROWS rows, made once; printed as its path.
recording() {
  local rows=$1 csv=$build/bench/review-$1.csv
  if [ ! -s "$csv" ]; then
    mkdir -p "$(dirname "$csv")"
    "$build"/bin/skyvane-make-recording "$csv" "$rows" >&2
  fi
  cat "$csv" >/dev/null  # into the page cache
  echo "$csv"
}

# One line per run: elapsed seconds and peak resident memory in KB.
measure() {
  local i
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %M" -o /tmp/skyvane-review-load.$$ "$@" >/dev/null
    cat /tmp/skyvane-review-load.$$
  done
  rm -f /tmp/skyvane-review-load.$$
}

# The median of the runs: "NAME  SECONDS s  MB MB".
report() {
  local name=$1
  sort -n | awk -v name="$name" '{ t[NR] = $1; if ($2 > m) m = $2 }
    END { printf "%-34s %6.3f s  %5.0f MB peak\n", name, t[int((NR + 1) / 2)], m / 1024 }'
}

csv=$(recording 1000000)
gates=$build/bench/review-sim.gates.json
[ -s "$gates" ] || "$build"/bin/skyvane-libraryload --gates "$gates" >/dev/null
echo "$(wc -l <"$csv") lines, $(($(stat -L -c %s "$csv") / 1000000)) MB: $csv"
uptime
measure "$build"/bin/skyvane-review --summary --json "$csv" | report "skyvane-review --summary --json"
measure wc -l "$csv" | report "wc -l"
if "$python" -c "import pandas" 2>/dev/null; then
  measure "$python" -c "import pandas, sys; pandas.read_csv(sys.argv[1])" "$csv" | report "pandas read_csv"
else
  echo "pandas read_csv: not measured (install python3-pandas)"
fi
measure "$build"/bin/skyvane-review --laps --json --gates "$gates" "$csv" |
  report "skyvane-review --laps --json"
for rows in 100000 4000000; do
  big=$(recording $rows)
  measure "$build"/bin/skyvane-review --summary --json "$big" | report "--summary, $rows rows"
  measure wc -l "$big" | report "wc -l, $rows rows"
done
uptime
