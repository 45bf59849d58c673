#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (cmake --preset fuzz: clang with libFuzzer, ASan and UBSan)
# and runs each for SECONDS seconds (default 60), one after another. Each starts from
# the committed seeds in fuzz/corpus/<target> plus what earlier runs here found
# (build/fuzz/corpus/<target>). A failing input is saved as
# build/fuzz/artifacts/<target>-crash-...; rerun it with build/fuzz/bin/fuzz_<target> FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
targets=(packet number_text liftoff_config skyvane_csv gates overlay_request library_recording
  library_index replay)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p build/fuzz/artifacts build/fuzz/logs
failed=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  log=build/fuzz/logs/$t.log
  mkdir -p "$work"
  if build/fuzz/bin/fuzz_"$t" "$work" fuzz/corpus/"$t" \
      -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
      -artifact_prefix=build/fuzz/artifacts/"$t"- >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$t: ${runs:-?} inputs in $seconds s, no failure ($(ls "$work" | wc -l) inputs in its corpus)"
  else
    failed=1
    echo "fuzz_$t: FAILED; the end of $log:"
    tail -n 40 "$log"
  fi
done
exit $failed
