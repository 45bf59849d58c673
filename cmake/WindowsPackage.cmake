# SPDX-License-Identifier: GPL-3.0-or-later
# What a Windows pilot downloads, from the cross build: `cmake --install` gives one
# folder with every program, the Qt and MinGW runtime DLLs, the windows platform plugin,
# the image format plugins, qt.conf, the licence and a README; the target
# windows-package packs that folder as a portable zip and as an NSIS setup program
# (cmake/windows_package.cmake).
set(_qt "${SKYVANE_QT_WINDOWS_PREFIX}")
file(GLOB _qcustomplot_dll "${_qt}/bin/*QCustomPlot*.dll")
install(FILES
  ${_qt}/bin/Qt6Core.dll ${_qt}/bin/Qt6Gui.dll ${_qt}/bin/Qt6Widgets.dll
  ${_qt}/bin/Qt6PrintSupport.dll ${_qcustomplot_dll}
  ${_qt}/bin/libstdc++-6.dll ${_qt}/bin/libgcc_s_seh-1.dll ${_qt}/bin/libwinpthread-1.dll
  DESTINATION ${CMAKE_INSTALL_BINDIR})
# FFmpeg's DLLs (the video floor) with the licence texts of what they hold; the MinGW
# thread DLL both need comes once, from Qt's prefix above.
set(_ffmpeg_dlls ${SKYVANE_FFMPEG_DLLS})
list(FILTER _ffmpeg_dlls EXCLUDE REGEX "libwinpthread-1\\.dll$")
install(FILES ${_ffmpeg_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${SKYVANE_FFMPEG_LICENSES}/ DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
# The Debian source packages, with their versions, that the build script made the DLLs
# from: where their sources are to be had, as the GPL asks of whoever passes binaries on.
install(FILES ${SKYVANE_FFMPEG_LICENSES}/../../.skyvane-complete
        DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses RENAME SOURCES.txt)
install(FILES ${_qt}/plugins/platforms/qwindows.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(DIRECTORY ${_qt}/plugins/imageformats/ DESTINATION ${CMAKE_INSTALL_BINDIR}/imageformats
        FILES_MATCHING PATTERN "*.dll")
install(FILES packaging/windows/qt.conf packaging/windows/README.txt
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME LICENSE.txt)

find_program(SKYVANE_MAKENSIS makensis)
add_custom_target(windows-package
  COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DVERSION=${PROJECT_VERSION} -DMAKENSIS=${SKYVANE_MAKENSIS} -DSTRIP=${CMAKE_STRIP}
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_package.cmake
  DEPENDS skyvane skyvane-review skyvane-record skyvane-sim
  USES_TERMINAL
  COMMENT "Packing the Windows zip and setup program")
