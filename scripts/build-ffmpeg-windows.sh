#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds FFmpeg 5.1 (Debian's ffmpeg source) for 64-bit Windows with MinGW-w64,
# with x264, libvpx and dav1d (Debian's sources too) built in statically and zlib from
# Debian's MinGW package, into a per-machine cache: Debian has no FFmpeg for MinGW.
#
#   scripts/build-ffmpeg-windows.sh [--jobs N] [--print-path]
#
# The last line of stdout is the prefix (include/, lib/ with the import libraries and
# pkg-config files, bin/ with the DLLs and libwinpthread-1.dll, share/licenses/ with the
# licence texts the DLLs ship with); progress and timings go to stderr. A prefix counts as
# finished only once its marker file is written; an unfinished one is built anew. The key
# is the hash of this script, so leave it alone unless you mean to rebuild. A few minutes
# of CPU; the work folder is removed after success and kept when a step fails.
set -euo pipefail

FFMPEG_SERIES=5.1
TRIPLET=x86_64-w64-mingw32
CC_WINDOWS=$TRIPLET-gcc-posix
CXX_WINDOWS=$TRIPLET-g++-posix
MARKER=.skyvane-complete

usage() {
  echo "usage: $0 [--jobs N] [--print-path]" >&2
  exit 2
}

# Six at most: the machines this runs on are shared.
jobs=$(($(nproc) < 6 ? $(nproc) : 6))
print_path=0
while (($#)); do
  case "$1" in
    --jobs)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage
      jobs=$2
      shift 2
      ;;
    --print-path)
      print_path=1
      shift
      ;;
    *) usage ;;
  esac
done

log() { echo "build-ffmpeg-windows: $*" >&2; }
die() {
  log "error: $*"
  exit 1
}

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/skyvane
script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
key=$(sha256sum "$script" | cut -c1-12)
prefix=$cache_root/ffmpeg-mingw64-$key
work=$cache_root/ffmpeg-mingw64.work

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
for pkg in g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm meson ninja-build pkg-config \
  make dpkg-dev xz-utils; do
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

# --- sources ------------------------------------------------------------------------------
# Debian's source packages, with deb-src lines made from the machine's own Debian entries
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
log "fetching the source packages ffmpeg, x264, libvpx and dav1d"
apt-get "${apt_opts[@]}" update >&2
(cd "$dl" && apt-get "${apt_opts[@]}" source --download-only ffmpeg x264 libvpx dav1d >&2)
for name in ffmpeg x264 libvpx dav1d; do
  dsc=$(ls "$dl/${name}"_*.dsc)
  # dpkg-source applies Debian's own patches (security fixes among them).
  dpkg-source -x "$dsc" "$work/src-$name" >&2
  basename "$dsc" .dsc >"$work/src-$name/.debian-version"
done
[[ "$(cat "$work/src-ffmpeg/.debian-version")" == ffmpeg_7:"$FFMPEG_SERIES".* ||
  "$(cat "$work/src-ffmpeg/.debian-version")" == ffmpeg_"$FFMPEG_SERIES".* ]] ||
  die "Debian's ffmpeg is $(cat "$work/src-ffmpeg/.debian-version"), not $FFMPEG_SERIES"

# Static libraries the DLLs take in; none of them is shipped on its own.
deps=$work/deps
mkdir -p "$deps/include" "$deps/lib/pkgconfig"

# zlib alone in its folder: with libz.a and libz.dll.a side by side the linker would
# take the DLL's import library, and the DLL would have to be shipped.
mingw_root=/usr/$TRIPLET
cp "$mingw_root/lib/libz.a" "$deps/lib/"
cp "$mingw_root/include/zlib.h" "$mingw_root/include/zconf.h" "$deps/include/"

# --- x264 ---------------------------------------------------------------------------------
log "building x264"
time (
  cd "$work/src-x264"
  CC=$CC_WINDOWS ./configure --host=$TRIPLET --cross-prefix=$TRIPLET- --prefix="$deps" \
    --enable-static --disable-cli --bit-depth=8 >&2
  make -j"$jobs" >&2
  make install >&2
)

# --- libvpx -------------------------------------------------------------------------------
log "building libvpx"
time (
  mkdir -p "$work/build-libvpx"
  cd "$work/build-libvpx"
  CROSS=$TRIPLET- CC=$CC_WINDOWS CXX=$CXX_WINDOWS "$work/src-libvpx/configure" \
    --target=x86_64-win64-gcc --prefix="$deps" --enable-static --disable-shared \
    --disable-examples --disable-tools --disable-docs --disable-unit-tests --disable-vp8 \
    --as=nasm >&2
  make -j"$jobs" >&2
  make install >&2
)

# --- dav1d --------------------------------------------------------------------------------
log "building dav1d"
cat >"$work/meson-cross.txt" <<EOF
[binaries]
c = '$CC_WINDOWS'
cpp = '$CXX_WINDOWS'
ar = '$TRIPLET-ar'
strip = '$TRIPLET-strip'
windres = '$TRIPLET-windres'
pkgconfig = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
time (
  meson setup "$work/build-dav1d" "$work/src-dav1d" --cross-file "$work/meson-cross.txt" \
    --prefix="$deps" --libdir=lib --buildtype=release --default-library=static \
    -Denable_tools=false -Denable_tests=false >&2
  ninja -C "$work/build-dav1d" -j"$jobs" >&2
  ninja -C "$work/build-dav1d" install >&2
)

# --- FFmpeg -------------------------------------------------------------------------------
# Only what Skyvane reads and writes: MKV, MP4 and MOV; H.264, HEVC, VP9, AV1 (dav1d),
# ProRes and PNG to decode; ProRes 4444, VP9 with alpha, H.264 and PNG to encode.
# shellcheck disable=SC2054 # FFmpeg's lists are comma-separated within one option.
ffmpeg_options=(
  --arch=x86_64 --target-os=mingw32 --enable-cross-compile --cross-prefix="$TRIPLET-"
  --cc="$CC_WINDOWS" --cxx="$CXX_WINDOWS" --pkg-config=pkg-config --pkg-config-flags=--static
  --disable-everything --disable-autodetect --enable-zlib --disable-programs --disable-doc
  --disable-network --disable-avdevice --disable-avfilter --disable-postproc
  --enable-gpl --enable-libx264 --enable-libvpx --enable-libdav1d
  --enable-shared --disable-static
  --enable-protocol=file
  --enable-demuxer=mov,matroska
  --enable-muxer=mov,mp4,matroska,webm
  --enable-decoder=h264,hevc,vp9,prores,png,libdav1d,libvpx_vp9
  --enable-encoder=prores_ks,png,libx264,libvpx_vp9
  --enable-parser=h264,hevc,vp9,av1,png
)
log "building FFmpeg"
time (
  mkdir -p "$work/build-ffmpeg"
  cd "$work/build-ffmpeg"
  # PKG_CONFIG_LIBDIR, not _PATH: the host's own .pc files must never be found.
  PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig "$work/src-ffmpeg/configure" --prefix="$prefix" \
    "${ffmpeg_options[@]}" --extra-cflags="-I$deps/include" --extra-ldflags="-L$deps/lib" >&2
  make -j"$jobs" >&2
  make install >&2
)

# gcc-posix links every DLL against the posix thread library.
cp "$("$CC_WINDOWS" -print-file-name=libwinpthread-1.dll)" "$prefix/bin/"

# --- licences -----------------------------------------------------------------------------
lic=$prefix/share/licenses
mkdir -p "$lic/ffmpeg" "$lic/x264" "$lic/libvpx" "$lic/dav1d" "$lic/zlib" "$lic/winpthreads"
cp "$work/src-ffmpeg/COPYING.GPLv2" "$work/src-ffmpeg/LICENSE.md" "$lic/ffmpeg/"
cp "$work/src-x264/COPYING" "$lic/x264/"
cp "$work/src-libvpx/LICENSE" "$work/src-libvpx/PATENTS" "$lic/libvpx/"
cp "$work/src-dav1d/COPYING" "$lic/dav1d/"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$lic/zlib/copyright"
cp /usr/share/doc/mingw-w64-common/copyright "$lic/winpthreads/copyright" 2>/dev/null ||
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$lic/winpthreads/copyright"

# --- done ---------------------------------------------------------------------------------
for f in bin/libwinpthread-1.dll include/libavformat/avformat.h lib/pkgconfig/libavcodec.pc; do
  [[ -f "$prefix/$f" ]] || die "the install lacks $f"
done
for lib in avformat avcodec avutil swscale swresample; do
  ls "$prefix"/bin/"$lib"-*.dll >/dev/null 2>&1 || die "the install lacks $lib's DLL"
done

{
  for name in ffmpeg x264 libvpx dav1d; do cat "$work/src-$name/.debian-version"; done
  dpkg-query -W -f='libz-mingw-w64-dev ${Version}\n' libz-mingw-w64-dev
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ)"
} >"$prefix/$MARKER"
rm -rf "$work"
log "done in $((SECONDS - started)) s: $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
