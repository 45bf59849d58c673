#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the theme icons, assets/icons/hicolor/<N>x<N>/apps/io.github.skyvane.Skyvane.png,
# from the images inside assets/icons/skyvane.ico, so that the desktop's launcher and the
# window's own icon are the same pixels. Needs icotool (package icoutils).
# With --check it writes nothing and fails if a committed icon differs from the .ico.
set -euo pipefail
cd "$(dirname "$0")/.."
ico=assets/icons/skyvane.ico
id=io.github.skyvane.Skyvane

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
icotool -x -o "$tmp" "$ico"

status=0
for png in "$tmp"/*.png; do
  # icotool names them skyvane_<index>_<w>x<h>x<depth>.png
  size=$(basename "$png" .png | sed -E 's/.*_([0-9]+x[0-9]+)x[0-9]+$/\1/')
  target=assets/icons/hicolor/$size/apps/$id.png
  if [ "${1:-}" = --check ]; then
    if ! cmp -s "$png" "$target"; then
      echo "extract-icons: $target differs from $ico (run scripts/extract-icons.sh)" >&2
      status=1
    fi
  else
    mkdir -p "$(dirname "$target")"
    cp "$png" "$target"
    echo "$target"
  fi
done
exit $status
