#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds Qt 6 (Debian's qt6-base source) and QCustomPlot for 64-bit Windows with
# MinGW-w64, into a per-machine cache, since no registry here has Qt for Windows.
#
#   scripts/build-qt-windows.sh [--jobs N] [--print-path]
#
# The last line of stdout is the prefix (bin/ with the DLLs, lib/cmake/ with the CMake
# packages); progress and timings go to stderr. A prefix counts as finished only once its
# marker file is written, after everything is installed; an unfinished one is built anew.
# Build against it with the prefix's share/skyvane/mingw-w64-posix.cmake as toolchain file
# (plus -DCMAKE_PREFIX_PATH=<prefix> -DQT_HOST_PATH=/usr): it makes the prefix a find root
# and links the C++ runtime dynamically, as programs using Qt's DLLs must.
# The work folder (sources and build trees) is kept when a step fails, so a fixed run
# resumes where the failed one stopped, and removed after success.
set -euo pipefail

QT_VERSION=6.4.2
QCP_VERSION=2.1.0
TRIPLET=x86_64-w64-mingw32
MARKER=.skyvane-complete

usage() {
  echo "usage: $0 [--jobs N] [--print-path]" >&2
  exit 2
}

jobs=$(nproc)
print_path=0
while (($#)); do
  case "$1" in
    --jobs)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage
      jobs=$2
      shift 2
      ;;
    --jobs=*)
      jobs=${1#--jobs=}
      [[ "$jobs" =~ ^[1-9][0-9]*$ ]] || usage
      shift
      ;;
    --print-path)
      print_path=1
      shift
      ;;
    -h | --help) usage ;;
    *) usage ;;
  esac
done

log() { echo "build-qt-windows: $*" >&2; }
die() {
  log "error: $*"
  exit 1
}

script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
patch_dir=$script_dir/qt-windows
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/skyvane

# The host's Qt tools (moc, rcc, uic) and CMake packages stand in for the ones a cross
# build cannot run; Qt wants them from the very same version.
host_cmake_dir=/usr/lib/x86_64-linux-gnu/cmake

# Toolchain for Qt and for whatever is built against it. Unlike the project's own
# toolchain file it links the C++ runtime dynamically: Qt's DLLs and the programs that use
# them must share one libstdc++. The prefix itself is a find root, so packages installed
# in it are found while the MinGW tree stays the only place for libraries.
# shellcheck disable=SC2016 # CMake, not the shell, expands these.
toolchain_text='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
get_filename_component(_skyvane_qt_prefix "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${_skyvane_qt_prefix}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
'

# The smallest Qt the windows need: Core, Gui, Widgets, PrintSupport (QCustomPlot's PDF
# export) and Test; the windows, offscreen and minimal platform plugins; PNG built in, the
# ICO plugin; every third-party library from Qt's own tree, so nothing else has to be
# shipped.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DQT_QMAKE_TARGET_MKSPEC=win32-g++
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF
  -DINPUT_opengl=no
  -DFEATURE_opengl=OFF
  # dynamicgl does not follow opengl by itself, and qwindowswindow.cpp needs both off.
  -DFEATURE_dynamicgl=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_jpeg=OFF
  -DFEATURE_gif=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_glib=OFF
  -DFEATURE_zstd=OFF
  # DirectWrite and Direct2D stay on (PrintSupport needs Gui's DirectWrite font engine,
  # which comes only with both); Direct2D 1.1 would add the direct2d platform plugin.
  -DFEATURE_direct2d1_1=OFF
  # Debian's tarball drops the Wintab header (licence) that tablet input needs.
  -DFEATURE_tabletevent=OFF
  # Cross builds take their tools from the host; none is wanted for Windows.
  -DFEATURE_androiddeployqt=OFF
  -DFEATURE_windeployqt=OFF
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_textmarkdownreader=OFF
  -DFEATURE_system_libb2=OFF
)

qcp_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DUSE_QT_VERSION=6
)

runtime_dlls=(libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)

patches=()
if [[ -d "$patch_dir" ]]; then
  while IFS= read -r p; do patches+=("$p"); done < <(find "$patch_dir" -maxdepth 1 -name '*.patch' | sort)
fi

# The key covers everything that changes the result: versions, options, the toolchain,
# the patches and the runtime DLLs shipped.
key_text=$(
  printf '%s\n' "qt $QT_VERSION" "qcustomplot $QCP_VERSION" "$toolchain_text"
  printf '%s\n' "${qt_options[@]}" -- "${qcp_options[@]}" -- "${runtime_dlls[@]}"
  for p in "${patches[@]}"; do
    printf '%s\n' "$(basename "$p")"
    cat "$p"
  done
)
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$QT_VERSION-mingw64-$key
# One work folder per Qt version, not per key: a run with a fixed option or a new patch
# reuses the compiled objects of the run that failed.
work=$cache_root/qt-$QT_VERSION-mingw64.work

if ((print_path)); then
  if [[ -f "$prefix/$MARKER" ]]; then
    echo complete
  elif [[ -d "$prefix" ]]; then
    echo incomplete
  else
    echo missing
  fi
  echo "$prefix"
  exit 0
fi

if [[ -f "$prefix/$MARKER" ]]; then
  log "cached: $prefix"
  echo "$prefix"
  exit 0
fi

started=$SECONDS
TIMEFORMAT='%R s wall, %U s user, %S s system'

# --- build dependencies -------------------------------------------------------------------
need=()
for pkg in g++-mingw-w64-x86-64-posix qt6-base-dev qt6-base-dev-tools cmake ninja-build \
  dpkg-dev perl xz-utils patch; do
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
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)
host_qt=${host_qt%%+*}
host_qt=${host_qt%%-*}
[[ "$host_qt" == "$QT_VERSION" ]] ||
  die "the host's Qt is $host_qt; cross-building Qt $QT_VERSION needs the same version's tools"
[[ -f "$host_cmake_dir/Qt6HostInfo/Qt6HostInfoConfig.cmake" ]] ||
  die "no Qt6HostInfo in $host_cmake_dir (qt6-base-dev)"

# --- sources ------------------------------------------------------------------------------
if [[ -d "$prefix" ]]; then
  log "removing the unfinished prefix $prefix"
  rm -rf "$prefix"
fi
mkdir -p "$work"

# Debian's source packages, with deb-src lines made from the machine's own Debian entries
# in a private apt folder, so the machine's configuration and lists stay as they were.
fetch_sources() {
  local apt_dir=$work/apt dl=$work/download
  rm -rf "$apt_dir" "$dl"
  mkdir -p "$apt_dir/lists/partial" "$dl"
  {
    if [[ -f /etc/apt/sources.list ]]; then
      sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list
    fi
    for f in /etc/apt/sources.list.d/*.list; do
      [[ -f "$f" ]] && sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*debian.*\)$/deb-src \1/p' "$f"
    done
  } >"$apt_dir/sources.list"
  # deb822 stanzas: keep those that name a Debian archive, as deb-src.
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /URIs:[^\n]*debian/ && !/Enabled:[[:space:]]*no/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done >"$apt_dir/debian.sources"
  [[ -s "$apt_dir/sources.list" || -s "$apt_dir/debian.sources" ]] ||
    die "no Debian archive in the machine's apt sources"
  mkdir -p "$apt_dir/sources.list.d"
  mv "$apt_dir/debian.sources" "$apt_dir/sources.list.d/"
  local apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list"
    -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
    -o APT::Sandbox::User=root)
  log "fetching the source packages qt6-base and qcustomplot"
  apt-get "${apt_opts[@]}" update >&2
  (cd "$dl" && apt-get "${apt_opts[@]}" source --download-only qt6-base qcustomplot >&2)

  local qt_dsc qcp_dsc
  qt_dsc=$(ls "$dl"/qt6-base_*.dsc)
  qcp_dsc=$(ls "$dl"/qcustomplot_*.dsc)
  [[ "$(basename "$qt_dsc")" == qt6-base_"$QT_VERSION"* ]] ||
    die "Debian's qt6-base is $(basename "$qt_dsc"), not $QT_VERSION"
  [[ "$(basename "$qcp_dsc")" == qcustomplot_"$QCP_VERSION"* ]] ||
    die "Debian's qcustomplot is $(basename "$qcp_dsc"), not $QCP_VERSION"
  # dpkg-source applies Debian's own patches (security fixes among them).
  rm -rf "$work/qtbase" "$work/qcustomplot"
  dpkg-source -x "$qt_dsc" "$work/qtbase" >&2
  dpkg-source -x "$qcp_dsc" "$work/qcustomplot" >&2
  basename "$qt_dsc" .dsc >"$work/qtbase/.debian-version"
  basename "$qcp_dsc" .dsc >"$work/qcustomplot/.debian-version"
  : >"$work/qtbase/.applied-patches"
  rm -rf "$apt_dir" "$dl"
}

# Our patches, applied once each; a patch set that is not an extension of what the tree
# already has needs fresh sources.
apply_patches() {
  local applied=$work/qtbase/.applied-patches wanted
  wanted=$(for p in "${patches[@]}"; do
    printf '%s %s\n' "$(sha256sum <"$p" | cut -c1-16)" "$(basename "$p")"
  done)
  if [[ -n "$(cat "$applied")" && "$wanted" != "$(cat "$applied")"* ]]; then
    log "the patch set changed; fetching fresh sources"
    fetch_sources
  fi
  local done_count i=0
  done_count=$(grep -c . "$applied" || true)
  for p in "${patches[@]}"; do
    i=$((i + 1))
    ((i > done_count)) || continue
    log "applying $(basename "$p")"
    patch -d "$work/qtbase" -p1 --forward --batch <"$p" >&2
    printf '%s %s\n' "$(sha256sum <"$p" | cut -c1-16)" "$(basename "$p")" >>"$applied"
  done
}

[[ -f "$work/qtbase/.debian-version" && -f "$work/qcustomplot/.debian-version" ]] || fetch_sources
apply_patches

# --- Qt -----------------------------------------------------------------------------------
mkdir -p "$prefix/share/skyvane"
toolchain=$prefix/share/skyvane/mingw-w64-posix.cmake
printf '%s' "$toolchain_text" >"$toolchain"

qt_build=$work/build-qt
mkdir -p "$qt_build"
# Options that differ from the ones the tree was configured with start a fresh CMake cache
# (objects stay, so only what the change touches is compiled again).
configure_args=(-S "$work/qtbase" -B "$qt_build" -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir"
  "${qt_options[@]}")
if [[ "$(cat "$qt_build/.skyvane-configured" 2>/dev/null)" != "$key" ]]; then
  rm -f "$qt_build/CMakeCache.txt" "$qt_build/.skyvane-configured"
  log "configuring Qt: cmake ${configure_args[*]}"
  time cmake "${configure_args[@]}" >&2
  echo "$key" >"$qt_build/.skyvane-configured"
fi

log "building Qt with $jobs jobs"
time cmake --build "$qt_build" --parallel "$jobs" >&2
log "installing Qt into $prefix"
cmake --install "$qt_build" >&2

# Programs that link Qt's DLLs need the same C++ runtime beside them.
for dll in "${runtime_dlls[@]}"; do
  path=$("$TRIPLET-g++-posix" -print-file-name="$dll")
  [[ -f "$path" ]] || die "MinGW runtime $dll not found"
  cp "$path" "$prefix/bin/"
done

# --- QCustomPlot --------------------------------------------------------------------------
qcp_build=$work/build-qcustomplot
rm -rf "$qcp_build"
log "building QCustomPlot"
time {
  cmake -S "$work/qcustomplot" -B "$qcp_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="$host_cmake_dir" \
    "${qcp_options[@]}" >&2
  cmake --build "$qcp_build" --parallel "$jobs" >&2
  cmake --install "$qcp_build" >&2
}
# On Windows the header must know it is imported from a DLL; Debian's package config does
# not say so (Linux needs nothing), so users of the target get the define from it.
qcp_config=$prefix/lib/cmake/QCustomPlotQt6/QCustomPlotQt6Config.cmake
[[ -f "$qcp_config" ]] || die "QCustomPlot installed no CMake package"
cat >>"$qcp_config" <<'EOF'

set_property(TARGET QCustomPlotQt6::QCustomPlotQt6 APPEND PROPERTY
  INTERFACE_COMPILE_DEFINITIONS QCUSTOMPLOT_USE_LIBRARY)
EOF

# --- done ---------------------------------------------------------------------------------
for f in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6PrintSupport.dll \
  bin/Qt6Test.dll plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll \
  lib/cmake/Qt6/Qt6Config.cmake; do
  [[ -f "$prefix/$f" ]] || die "the install lacks $f"
done
ls "$prefix"/bin/*QCustomPlot*.dll >/dev/null 2>&1 || die "the install lacks QCustomPlot's DLL"

{
  echo "qt6-base $(cat "$work/qtbase/.debian-version")"
  echo "qcustomplot $(cat "$work/qcustomplot/.debian-version")"
  echo "patches:"
  cat "$work/qtbase/.applied-patches"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ)"
} >"$prefix/$MARKER"
rm -rf "$work"
log "done in $((SECONDS - started)) s: $(du -sh "$prefix" | cut -f1), $(find "$prefix" -type f | wc -l) files"
echo "$prefix"
