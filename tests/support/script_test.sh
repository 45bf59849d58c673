# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests written as shell scripts: a fresh WORK_DIR to run in, the
# processes the test starts (add each to `pids`) ended when it exits, `fail`, which
# names the test, and `wait_for`.
#   . script_test.sh WORK_DIR
rm -rf "$1"
mkdir -p "$1"
cd "$1"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "$(basename "$0" .sh): $*" >&2
  exit 1
}

# Runs COMMAND every tenth of a second until it succeeds, for at most SECONDS. The
# deadlines are long, for a sanitizer build on a loaded machine; a condition that holds
# ends the wait at once.
#   wait_for SECONDS COMMAND [ARGS...]
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
