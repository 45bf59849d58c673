#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what Skyvane needs to build, test and run, and only what is missing.
# Debian and Ubuntu: apt-get. Elsewhere: prints what to install and exits.
set -euo pipefail

packages=(
  cmake ninja-build make g++ pkg-config
  qt6-base-dev libgl-dev libqcustomplot-dev
  libasio-dev libboost-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  fonts-noto-core fonts-noto-mono fonts-dejavu-core
  g++-mingw-w64-x86-64-posix wine wine64 nsis
  xvfb xauth x11-utils xdotool imagemagick tesseract-ocr tesseract-ocr-eng chromium
  dpkg-dev file help2man lintian desktop-file-utils appstream icoutils strace procps
  poppler-utils
)

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  cat <<MSG
skyvane: this script knows Debian and Ubuntu only. Install these yourself:
  CMake 3.25+, a C++20 compiler (g++ 12 or clang 14), Qt 6 Widgets (6.4+),
  QCustomPlot 2.1 built for Qt 6 (for skyvane-review's window),
  standalone Asio, Boost's headers (Beast and Asio, for the stream overlay), SQLite 3 (its C
  library and header), GoogleTest, Google Benchmark, and for the fuzzers clang with libFuzzer;
  clang-format 14 for CI's format check;
  for the Windows cross build MinGW-w64 (posix threads), Wine and NSIS, and for the
  installer's check Xvfb, xdotool, ImageMagick and Tesseract OCR;
  Chromium for the overlay's test in a real browser; poppler-utils (pdftotext) to read the
  review's printed report back;
  for the Debian package dpkg-shlibdeps, file, help2man, and for its checks lintian,
  desktop-file-validate, appstreamcli, icotool and strace.
MSG
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "skyvane: missing packages and no sudo; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

echo "skyvane: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
