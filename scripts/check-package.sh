#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package (make package) and checks it as a user's machine would see
# it: lintian, the desktop entries, the AppStream metainfo, the theme icons against
# skyvane.ico, then every program started from the package's own files, unpacked
# outside the build tree, with nothing of the build tree on its paths.
# (grep without -q after a pipe: -q stops reading early, and pipefail would count the
# writer's SIGPIPE as a failure.)
set -euo pipefail
cd "$(dirname "$0")/.."

part() {
  local begin
  begin=$(date +%s)
  "$@"
  echo "check-package: '$*' took $(( $(date +%s) - begin )) s"
}

part make package
debs=(build/release/skyvane_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
  echo "check-package: expected one package in build/release, found: ${debs[*]}" >&2
  exit 1
fi
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
echo "check-package: $deb, $(stat -c %s "$deb") bytes"
dpkg-deb -f "$deb" Depends Recommends

# Errors and warnings both fail: a warning that is right to keep would go, with its
# reason, into an overrides file installed as /usr/share/lintian/overrides/skyvane
# (none is needed today). Infos are shown, not fatal.
part lintian --fail-on error,warning --display-info "$deb"

# apt would install it here: every dependency exists (a simulation, nothing changes).
installable() {
  apt-get install --simulate --no-install-recommends "$deb" | grep "^Inst skyvane ($version " >/dev/null
}
part installable

root=$(mktemp -d /tmp/skyvane-package.XXXXXX)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

validate_entries() {
  local entries=("$share"/applications/*.desktop)
  [ ${#entries[@]} -eq 2 ] || { echo "check-package: expected 2 desktop entries" >&2; return 1; }
  desktop-file-validate "${entries[@]}"
}
part validate_entries
part appstreamcli validate --no-net "$share"/metainfo/io.github.skyvane.Skyvane.metainfo.xml
part scripts/extract-icons.sh --check

# Nothing may lead back to the build tree: no RPATH into it, and every library from
# the system.
no_build_paths() {
  local program
  for program in "$root"/usr/bin/*; do
    if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)' >/dev/null; then
      echo "check-package: $program has an RPATH: $(readelf -d "$program" | grep PATH)" >&2
      return 1
    fi
    if ldd "$program" | grep -E "not found|$PWD" >/dev/null; then
      ldd "$program" >&2
      return 1
    fi
  done
}
part no_build_paths

# Every program runs from the unpacked root with a bare environment, from a working
# directory of its own.
mkdir -p "$root/home" && mkdir -m 700 "$root/run"
bare_env=(env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$root/home" XDG_RUNTIME_DIR="$root/run")
run_installed() {
  (cd "$root" && exec "${bare_env[@]}" "$@")
}

command_line_programs() {
  local program out
  for program in skyvane-sim skyvane-record skyvane-review; do
    out=$(run_installed "$program" --version)
    if [ "$out" != "$program $version" ]; then
      echo "check-package: $program --version says \"$out\", the package is $version" >&2
      return 1
    fi
    run_installed "$program" --help | grep -- --version >/dev/null
  done
  # The installed programs work together: the recorder takes what the simulator sends,
  # and the review reads the recorder's file.
  local log=$root/record.log csv=$root/flight.csv port pid
  run_installed skyvane-record --port 0 --rate max --count 50 "$csv" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do
    port=$(sed -nE 's/^Listening on 127\.0\.0\.1:([0-9]+),.*/\1/p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$log" >&2; kill "$pid"; return 1; }
  run_installed skyvane-sim --port "$port" --rate 1000 --duration 10 --quiet &
  local sim=$!
  wait "$pid"
  kill "$sim" 2>/dev/null || true
  wait "$sim" || true
  run_installed skyvane-review --summary "$csv"
}
part command_line_programs

# The window starts on the offscreen platform and is still running 3 s later; it opens
# its icon from the package's /usr/share/skyvane (the theme is not installed, so the
# window falls back to its own file).
window() {
  local trace=$root/window.trace tracer pid=""
  # strace is the background job itself (exec), the window its only child.
  (cd "$root" && exec "${bare_env[@]}" QT_QPA_PLATFORM=offscreen strace -f -e trace=openat -o "$trace" "$root/usr/bin/skyvane") &
  tracer=$!
  for _ in $(seq 50); do
    pid=$(pgrep -P "$tracer" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  sleep 3
  if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
    wait "$tracer" || echo "check-package: the window ended early with status $?" >&2
    return 1
  fi
  kill "$pid"
  wait "$tracer" || true
  # A successful open: "...skyvane.ico", O_RDONLY|O_CLOEXEC) = <fd>.
  if ! grep -Eq "\"$root/usr/share/skyvane/skyvane\.ico\", O_RDONLY[^)]*\) = [0-9]" "$trace"; then
    echo "check-package: the window did not open $root/usr/share/skyvane/skyvane.ico" >&2
    grep -i icon "$trace" >&2 || true
    return 1
  fi
}
part window
echo "check-package: passed"
