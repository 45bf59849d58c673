; SPDX-License-Identifier: GPL-3.0-or-later
; Skyvane's Windows installer (NSIS 3). cmake/windows_package.cmake builds it with:
;   VERSION      the program's version, e.g. 0.1.0
;   OUTFILE      the setup program to write
;   ICON         skyvane.ico
;   LICENSE_FILE the GPL, shown before installing
;   FILES        an include of SetOutPath/File lines: everything staged for the install
;   UNFILES      an include of Delete/RMDir lines for exactly those files and folders
; Per-user: no administrator rights, installed under %LOCALAPPDATA%\Programs\Skyvane.
; The uninstaller removes what the installer wrote and nothing else: recordings and
; settings (the registry key Software\Skyvane) stay, even inside the install folder.
; /S installs or uninstalls silently.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"

!define APP_NAME "Skyvane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Skyvane"
!define REVIEW_PROGID "Skyvane.Recording.csv"

Name "${APP_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Skyvane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${APP_NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP_NAME}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${APP_NAME} ${VERSION} setup"
VIAddVersionKey "CompanyName" "Skyvane developers"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\skyvane.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Skyvane"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Skyvane" SecMain
  SectionIn RO
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Start Menu entries, started in the pilot's own folder rather than the program's.
  SetOutPath "$PROFILE"
  CreateShortcut "$SMPROGRAMS\Skyvane.lnk" "$INSTDIR\skyvane.exe" "" "$INSTDIR\skyvane.exe" 0 \
    SW_SHOWNORMAL "" "Live telemetry for Liftoff"
  ; The desktop entry's action on Linux: the window with the overlay for OBS beside it.
  CreateShortcut "$SMPROGRAMS\Skyvane with stream overlay.lnk" "$INSTDIR\skyvane.exe" \
    "--overlay" "$INSTDIR\skyvane.exe" 0 SW_SHOWNORMAL "" "Live telemetry with the stream overlay for OBS"
  CreateShortcut "$SMPROGRAMS\Skyvane Review.lnk" "$INSTDIR\skyvane-review.exe" "" \
    "$INSTDIR\skyvane-review.exe" 0 SW_SHOWNORMAL "" "Flights, laps and plots of a recording"

  ; "Open with Skyvane Review" for .csv files, without taking the files' default program.
  WriteRegStr HKCU "Software\Classes\${REVIEW_PROGID}" "" "Skyvane recording"
  WriteRegStr HKCU "Software\Classes\${REVIEW_PROGID}" "FriendlyTypeName" "Skyvane recording"
  WriteRegStr HKCU "Software\Classes\${REVIEW_PROGID}\DefaultIcon" "" "$INSTDIR\skyvane-review.exe,0"
  WriteRegStr HKCU "Software\Classes\${REVIEW_PROGID}\shell\open" "FriendlyAppName" "Skyvane Review"
  WriteRegStr HKCU "Software\Classes\${REVIEW_PROGID}\shell\open\command" "" \
    '"$INSTDIR\skyvane-review.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.csv\OpenWithProgids" "${REVIEW_PROGID}" ""
  WriteRegStr HKCU "Software\Classes\Applications\skyvane-review.exe" "FriendlyAppName" "Skyvane Review"
  WriteRegStr HKCU "Software\Classes\Applications\skyvane-review.exe\SupportedTypes" ".csv" ""
  WriteRegStr HKCU "Software\Classes\Applications\skyvane-review.exe\shell\open\command" "" \
    '"$INSTDIR\skyvane-review.exe" "%1"'

  ; Listed in Windows' installed apps.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Skyvane developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\skyvane.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecMain} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; Explorer reads the new association at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Skyvane.lnk"
  Delete "$SMPROGRAMS\Skyvane with stream overlay.lnk"
  Delete "$SMPROGRAMS\Skyvane Review.lnk"

  DeleteRegValue HKCU "Software\Classes\.csv\OpenWithProgids" "${REVIEW_PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.csv\OpenWithProgids"
  DeleteRegKey HKCU "Software\Classes\${REVIEW_PROGID}"
  DeleteRegKey HKCU "Software\Classes\Applications\skyvane-review.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; Exactly the files the installer wrote; a folder goes only once it is empty, so
  ; whatever the pilot keeps there stays.
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
