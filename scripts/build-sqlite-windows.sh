#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds SQLite (Debian's sqlite3 source) as a static library for 64-bit Windows
# with MinGW-w64, into a per-machine cache: Debian has no SQLite for MinGW.
#
#   scripts/build-sqlite-windows.sh
#
# The last line of stdout is the prefix (include/sqlite3.h, lib/libsqlite3.a); progress
# goes to stderr. A prefix counts as finished only once its marker file is written. The
# host's compiler and tclsh make the one-file amalgamation from the source tree (as
# SQLite's own makefile does), which the cross compiler then builds: about a minute.
set -euo pipefail

TRIPLET=x86_64-w64-mingw32
MARKER=.skyvane-complete
# What the library is compiled with; part of the cache key.
CFLAGS_WINDOWS=(-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=0
  -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0)

log() { echo "build-sqlite-windows: $*" >&2; }
die() {
  log "error: $*"
  exit 1
}

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/skyvane
script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
key=$(sha256sum "$script" | cut -c1-12)
prefix=$cache_root/sqlite-mingw64-$key
work=$cache_root/sqlite-mingw64.work

if [[ -f "$prefix/$MARKER" ]]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

need=()
for pkg in g++-mingw-w64-x86-64-posix gcc dpkg-dev tcl xz-utils make; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || need+=("$pkg")
done
if ((${#need[@]})); then
  log "installing ${need[*]}"
  as_root=()
  ((EUID == 0)) || as_root=(sudo)
  "${as_root[@]}" apt-get update >&2
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends \
    "${need[@]}" >&2
fi

rm -rf "$prefix" "$work"
mkdir -p "$work"

# Debian's source package, with deb-src lines made from the machine's own Debian entries
# in a private apt folder, so the machine's configuration and lists stay as they were.
apt_dir=$work/apt
dl=$work/download
mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$dl"
{
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list
  fi
  for f in /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] && sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$f"
  done
} >"$apt_dir/sources.list"
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -f "$f" ]] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /URIs:[^\n]*debian/ && !/Enabled:[[:space:]]*no/ {
         sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
done >"$apt_dir/sources.list.d/debian.sources"
[[ -s "$apt_dir/sources.list" || -s "$apt_dir/sources.list.d/debian.sources" ]] ||
  die "no Debian archive in the machine's apt sources"
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User=root)
log "fetching the source package sqlite3"
apt-get "${apt_opts[@]}" update >&2
(cd "$dl" && apt-get "${apt_opts[@]}" source --download-only sqlite3 >&2)
dsc=$(ls "$dl"/sqlite3_*.dsc)
# dpkg-source applies Debian's own patches (security fixes among them).
dpkg-source -x "$dsc" "$work/src" >&2

# The amalgamation: one sqlite3.c and its sqlite3.h, made by the host's tools.
log "making the amalgamation"
mkdir -p "$work/host"
(cd "$work/host" && "$work/src/configure" --disable-tcl --disable-readline >&2 &&
  make -j"$(nproc)" sqlite3.c >&2)

log "compiling for Windows"
mkdir -p "$prefix/include" "$prefix/lib"
"$TRIPLET-gcc-posix" "${CFLAGS_WINDOWS[@]}" -c "$work/host/sqlite3.c" -o "$work/sqlite3.o"
"$TRIPLET-ar" rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$work/host/sqlite3.h" "$prefix/include/"
basename "$dsc" .dsc >"$prefix/debian-version"
rm -rf "$work"
touch "$prefix/$MARKER"
log "done: $prefix"
echo "$prefix"
