#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Windows zip and setup (make windows-package) and checks the setup as a
# pilot would use it, in a fresh Wine prefix on a virtual X display: a silent per-user
# install, the installed window drawn with real letters, the installed recorder taking
# 5,000 datagrams sent from Linux, the installed review reading them (--summary, the
# same as Linux's, and --report), then a silent uninstall that leaves the recording.
# The test prefix maps Windows' dialog font to a real one, as a Windows desktop has it;
# nothing of that ships.
set -euo pipefail
cd "$(dirname "$0")/.."

part() {
  local begin
  begin=$(date +%s)
  "$@"
  echo "check-windows-package: '$*' took $(($(date +%s) - begin)) s"
}
fail() {
  echo "check-windows-package: $*" >&2
  exit 1
}

part make windows-package
version=$(sed -n 's/^project(Skyvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
setup=$(realpath "build/windows/Skyvane-$version-win64-setup.exe")
zip=$(realpath "build/windows/Skyvane-$version-win64.zip")
echo "check-windows-package: $setup, $(stat -c %s "$setup") bytes; $zip, $(stat -c %s "$zip") bytes"

# Linux's own programs send the datagrams and give the summary to compare with.
part cmake --build --preset dev --target skyvane-sim skyvane-review >/dev/null
linux_bin=$(realpath build/dev/bin)

root=$(mktemp -d /tmp/skyvane-windows.XXXXXX)
xvfb_pid=""
cleanup() {
  WINEPREFIX=$root/prefix wineserver -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

export WINEPREFIX=$root/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || command -v wine)

# A display of our own: -displayfd names a free one.
exec 7>"$root/display"
Xvfb -displayfd 7 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$root/display" ] && break
  sleep 0.1
done
exec 7>&-
DISPLAY=:$(head -1 "$root/display")
export DISPLAY

# Waits until every program of the prefix has ended.
wait_wine() {
  timeout 120 wineserver -w || fail "Wine's programs did not end within 120 s"
}

new_prefix() {
  "$wine" wineboot --init >/dev/null 2>&1
  # What a Windows desktop has: the dialog font is a real one (in a new prefix it
  # resolves to whatever the host offers first, here a font of math symbols).
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
  "$wine" reg add "$key" /v "MS Shell Dlg" /t REG_SZ /d "DejaVu Sans" /f >/dev/null 2>&1
  "$wine" reg add "$key" /v "MS Shell Dlg 2" /t REG_SZ /d "DejaVu Sans" /f >/dev/null 2>&1
  wait_wine
}
part new_prefix

unix_path() { winepath -u "$1" 2>/dev/null; }
windows_var() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
install_dir=$(unix_path "$(windows_var LOCALAPPDATA)\\Programs\\Skyvane")
start_menu=$(unix_path "$(windows_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")
documents=$(unix_path "$(windows_var USERPROFILE)\\Documents")
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skyvane'

install_silently() {
  "$wine" "$setup" /S
  wait_wine
  local f
  for f in skyvane.exe skyvane-review.exe skyvane-record.exe skyvane-sim.exe uninstall.exe \
    Qt6Core.dll platforms/qwindows.dll qt.conf LICENSE.txt licenses/ffmpeg/COPYING.GPLv2 \
    licenses/x264/COPYING licenses/libvpx/LICENSE licenses/dav1d/COPYING licenses/zlib/copyright \
    licenses/SOURCES.txt; do
    [ -f "$install_dir/$f" ] || fail "not installed: $install_dir/$f"
  done
  for f in avformat avcodec avutil swscale; do
    compgen -G "$install_dir/$f-*.dll" >/dev/null || fail "not installed: FFmpeg's $f DLL"
  done
  # Explorer and the taskbar show each program's icon and version information.
  for f in skyvane skyvane-review skyvane-record skyvane-sim; do
    wrestool -l "$install_dir/$f.exe" | grep "name='IDI_ICON1'" >/dev/null || fail "$f.exe has no icon"
    wrestool -x --raw -t 16 "$install_dir/$f.exe" | strings -el | tr '\n' '|' |
      grep -F "ProductName|Skyvane|ProductVersion|$version|" >/dev/null ||
      fail "$f.exe has no version information"
  done
  [ -f "$start_menu/Skyvane.lnk" ] || fail "no Start Menu entry Skyvane"
  [ -f "$start_menu/Skyvane Review.lnk" ] || fail "no Start Menu entry Skyvane Review"
  # The overlay's entry starts the window with --overlay (a shortcut keeps its arguments
  # as UTF-16 text).
  overlay_entry="$start_menu/Skyvane with stream overlay.lnk"
  [ -f "$overlay_entry" ] || fail "no Start Menu entry Skyvane with stream overlay"
  strings -el "$overlay_entry" | grep -x -- "--overlay" >/dev/null ||
    fail "the Start Menu entry Skyvane with stream overlay does not pass --overlay"
  "$wine" reg query "$uninstall_key" /v DisplayName 2>/dev/null | grep Skyvane >/dev/null ||
    fail "not listed in the installed apps"
  "$wine" reg query 'HKCU\Software\Classes\.csv\OpenWithProgids' 2>/dev/null |
    grep Skyvane.Recording.csv >/dev/null || fail "no Open with Skyvane Review for .csv"
}
part install_silently

# The installed window: mapped at its size, drawn, and its texts readable.
window_drawn() {
  "$wine" "$install_dir/skyvane.exe" >/dev/null 2>&1 &
  local wid geometry
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Skyvane$' | head -1) ||
    fail "the window Skyvane did not appear within 60 s"
  sleep 3 # its first ticks
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  echo "check-windows-package: window $wid, $geometry"
  [ "$geometry" = 980x680 ] || fail "the window is $geometry, not 980x680"
  import -window "$wid" "$root/window.png"
  cp "$root/window.png" build/windows/installed-window.png
  # Light letters on a dark window: OCR reads them best dark on light, and larger.
  convert "$root/window.png" -resize 200% -colorspace Gray -negate "$root/ocr.png"
  tesseract "$root/ocr.png" "$root/ocr" >/dev/null 2>&1
  local text found=0 word
  text=$(tr -s '[:space:]' ' ' <"$root/ocr.txt")
  for word in "UDP Listener" "Auto-Configure" "CSV Logging" "Select Log CSV"; do
    if grep -F "$word" <<<"$text" >/dev/null; then
      found=$((found + 1))
    fi
  done
  echo "check-windows-package: read back $found of 4 captions: $text" | cut -c1-400
  [ "$found" -ge 3 ] || fail "the window's texts do not read back (see build/windows/installed-window.png)"
  # Closed as a pilot closes it (taskkill without /F asks the window to close).
  "$wine" taskkill /im skyvane.exe >/dev/null 2>&1 || true
  wait_wine
}
part window_drawn

# The installed recorder, fed from Linux.
record_5000() {
  mkdir -p "$documents/Skyvane"
  local csv="$documents/Skyvane/flight.csv" port=47931 log=$root/record.log
  : >"$log"
  "$wine" "$install_dir/skyvane-record.exe" --port $port --rate max --count 5000 \
    "$(windows_var USERPROFILE)\\Documents\\Skyvane\\flight.csv" >"$log" 2>&1 &
  local recorder=$!
  for _ in $(seq 300); do
    grep -i listen "$log" >/dev/null && break
    sleep 0.1
  done
  grep -i listen "$log" >/dev/null || fail "skyvane-record.exe did not start: $(cat "$log")"
  "$linux_bin/skyvane-sim" --port $port --rate 1000 --count 5000 --quiet
  timeout 60 tail --pid=$recorder -f /dev/null || fail "skyvane-record.exe did not end"
  wait $recorder || fail "skyvane-record.exe failed: $(cat "$log")"
  [ "$(wc -l <"$csv")" -eq 5001 ] || fail "expected a header and 5000 rows, found $(wc -l <"$csv") lines"
  local header_commas
  header_commas=$(head -1 "$csv" | tr -cd , | wc -c)
  awk -F, -v n=$((header_commas + 1)) 'NF != n { bad++ } END { exit bad > 0 }' "$csv" ||
    fail "rows with a wrong number of cells"
  cp "$csv" "$root/flight.csv"
}
part record_5000

review_reads() {
  local win_csv
  win_csv="$(windows_var USERPROFILE)\\Documents\\Skyvane\\flight.csv"
  "$wine" "$install_dir/skyvane-review.exe" --summary "$win_csv" >"$root/summary.win" 2>&1 ||
    fail "skyvane-review.exe --summary failed: $(cat "$root/summary.win")"
  "$linux_bin/skyvane-review" --summary "$root/flight.csv" >"$root/summary.linux"
  tr -d '\r' <"$root/summary.win" | diff "$root/summary.linux" - ||
    fail "the Windows summary differs from Linux's"
  "$wine" "$install_dir/skyvane-review.exe" --report "$(windows_var USERPROFILE)\\Documents\\Skyvane\\report.pdf" \
    "$win_csv" || fail "skyvane-review.exe --report failed"
  [ "$(head -c 4 "$documents/Skyvane/report.pdf")" = "%PDF" ] || fail "the report is not a PDF"
  wait_wine
}
part review_reads

uninstall_silently() {
  "$wine" "$install_dir/uninstall.exe" /S
  # The uninstaller runs from a copy of itself that it starts and leaves running.
  wait_wine
  [ ! -e "$install_dir" ] || fail "the install folder stays: $(ls -A "$install_dir")"
  [ ! -e "$start_menu/Skyvane.lnk" ] || fail "the Start Menu entry stays"
  [ ! -e "$start_menu/Skyvane with stream overlay.lnk" ] || fail "the overlay's Start Menu entry stays"
  if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then fail "still listed as installed"; fi
  [ -f "$documents/Skyvane/flight.csv" ] || fail "uninstalling removed the recording"
  cmp -s "$documents/Skyvane/flight.csv" "$root/flight.csv" || fail "uninstalling changed the recording"
}
part uninstall_silently
echo "check-windows-package: passed"
