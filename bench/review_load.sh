#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times skyvane-review's load of a 1,000,000-row recording: `skyvane-review --summary
# --json` against `wc -l` (the floor: reading the file at all) and pandas read_csv (the
# usual way to look at a CSV), each the median of RUNS runs, with its peak memory.
#
#   bench/review_load.sh [BUILD_DIR] [RUNS]     (defaults: build/release, 5)
#
# Needs /usr/bin/time (Debian: time) and, for the comparison, python3-pandas; neither
# is needed by the program. The recording is made once, by skyvane-make-recording,
# into BUILD_DIR/bench/review-1m.csv; it is read from the page cache after the first run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${2:-5}
csv=$build/bench/review-1m.csv
python=${PYTHON:-/usr/bin/python3}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }
if [ ! -s "$csv" ]; then
  mkdir -p "$(dirname "$csv")"
  "$build"/bin/skyvane-make-recording "$csv" 1000000
fi
echo "$(wc -l <"$csv") lines, $(($(stat -L -c %s "$csv") / 1000000)) MB: $csv"
cat "$csv" >/dev/null  # into the page cache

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
    END { printf "%-28s %6.2f s  %5.0f MB peak\n", name, t[int((NR + 1) / 2)], m / 1024 }'
}

measure "$build"/bin/skyvane-review --summary --json "$csv" | report "skyvane-review --summary --json"
measure wc -l "$csv" | report "wc -l"
if "$python" -c "import pandas" 2>/dev/null; then
  measure "$python" -c "import pandas, sys; pandas.read_csv(sys.argv[1])" "$csv" | report "pandas read_csv"
else
  echo "pandas read_csv: not measured (install python3-pandas)"
fi
