#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Skyvane needs, and only what is missing. Debian and Ubuntu: apt-get.
# Elsewhere: prints what to install and exits.
#   scripts/install-deps.sh          everything: build, run, package, test, cross-build, CI
#   scripts/install-deps.sh --run    what building and running the programs and making the
#                                    Debian package need (make run, demo, review, package)
#   scripts/install-deps.sh --list [--run]   prints the packages of the set, one a line
# The run set is kept apart because the test set is most of the download: a pilot who only
# wants the window should not fetch Wine, MinGW-w64, Chromium and clang for it.
set -euo pipefail

run_packages=(
  cmake ninja-build make g++ pkg-config
  qt6-base-dev libgl-dev libqcustomplot-dev
  libasio-dev libboost-dev libsqlite3-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  fonts-noto-core fonts-noto-mono fonts-dejavu-core
  dpkg-dev file help2man
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  nasm meson libz-mingw-w64-dev ffmpeg
  xvfb xauth x11-utils xdotool imagemagick tesseract-ocr tesseract-ocr-eng chromium
  lintian desktop-file-utils appstream icoutils strace procps
  poppler-utils python3 locales
)

set_name=all
list=false
for arg in "$@"; do
  case "$arg" in
    --run) set_name=run ;;
    --list) list=true ;;
    -h | --help)
      sed -n '3,8s/^# \{0,1\}//p' "$0"
      exit 0
      ;;
    *)
      echo "install-deps: unknown option '$arg' (try --help)" >&2
      exit 2
      ;;
  esac
done

packages=("${run_packages[@]}")
[ "$set_name" = run ] || packages+=("${test_packages[@]}")

if $list; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  cat <<MSG
skyvane: this script knows Debian and Ubuntu only. Install these yourself:
  to build and run: CMake 3.25+, Ninja, a C++20 compiler (g++ 12 or clang 14), Qt 6
  Widgets (6.4+), QCustomPlot 2.1 built for Qt 6 (for skyvane-review's window), standalone
  Asio, Boost's headers (Beast and Asio, for the stream overlay), SQLite 3 (its C library
  and header), FFmpeg 5.1's libavformat, libavcodec, libswscale and libavutil with their
  headers (the video floor); for the Debian package dpkg-shlibdeps, file and help2man.
MSG
  if [ "$set_name" = all ]; then
    cat <<MSG
  to test: GoogleTest, Google Benchmark, and for the fuzzers clang with libFuzzer;
  clang-format 14 and clang-tidy 14 for CI's format and lint checks; Python 3; a de_DE.UTF-8 locale;
  for the Windows cross build MinGW-w64 (posix threads), Wine and NSIS, and for its FFmpeg
  nasm, meson and zlib for MinGW; the ffmpeg program (the video benchmark's reference); for the
  installer's check Xvfb, xdotool, ImageMagick and Tesseract OCR;
  Chromium for the overlay's test in a real browser; poppler-utils (pdftotext) to read the
  review's printed report back;
  for the package's checks lintian, desktop-file-validate, appstreamcli, icotool and strace.
MSG
  fi
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

# The tests that read numbers under a German desktop's locale need it generated, which
# installing the locales package alone does not do. (grep without -q after a pipe: -q
# stops reading early, and pipefail would count the writer's SIGPIPE as a failure.)
locale_missing=false
if [ "$set_name" = all ] && ! locale -a 2>/dev/null | grep -ix 'de_DE\.utf-\?8' >/dev/null; then
  locale_missing=true
fi

if [ ${#missing[@]} -eq 0 ] && ! $locale_missing; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "skyvane: missing packages or locale and no sudo; as root run:" >&2
    [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}" >&2
    ! $locale_missing || echo "  localedef -i de_DE -c -f UTF-8 de_DE.UTF-8" >&2
    exit 1
  fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "skyvane: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $locale_missing; then
  echo "skyvane: generating the de_DE.UTF-8 locale"
  "${sudo[@]}" localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
