# SPDX-License-Identifier: GPL-3.0-or-later
# FFmpeg's libraries for the video floor, as the target skyvane::ffmpeg. Linux takes
# Debian's (libavformat-dev and the others) through pkg-config. Debian has no FFmpeg for
# MinGW, so the Windows cross build takes the one scripts/build-ffmpeg-windows.sh
# cross-builds from Debian's sources into a per-machine cache the first time (a few
# minutes) and names after that, and the tests run under Wine with its DLLs on their path.
if(TARGET skyvane::ffmpeg)
  return()
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING)
  message(STATUS "FFmpeg for Windows: scripts/build-ffmpeg-windows.sh")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-ffmpeg-windows.sh
                  OUTPUT_VARIABLE _ffmpeg_out RESULT_VARIABLE _ffmpeg_result)
  if(NOT _ffmpeg_result EQUAL 0)
    message(FATAL_ERROR
      "scripts/build-ffmpeg-windows.sh failed (${_ffmpeg_result}); its output says why")
  endif()
  string(STRIP "${_ffmpeg_out}" _ffmpeg_out)
  string(REGEX REPLACE ".*\n" "" SKYVANE_FFMPEG_WINDOWS_PREFIX "${_ffmpeg_out}")
  if(NOT EXISTS "${SKYVANE_FFMPEG_WINDOWS_PREFIX}/.skyvane-complete")
    message(FATAL_ERROR "no finished FFmpeg for Windows in \"${SKYVANE_FFMPEG_WINDOWS_PREFIX}\"")
  endif()
  message(STATUS "FFmpeg for Windows: ${SKYVANE_FFMPEG_WINDOWS_PREFIX}")
  set(_ffmpeg "${SKYVANE_FFMPEG_WINDOWS_PREFIX}")
  add_library(skyvane::ffmpeg INTERFACE IMPORTED GLOBAL)
  set_target_properties(skyvane::ffmpeg PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_ffmpeg}/include"
    INTERFACE_LINK_LIBRARIES
      "${_ffmpeg}/lib/libavformat.dll.a;${_ffmpeg}/lib/libavcodec.dll.a;${_ffmpeg}/lib/libswscale.dll.a;${_ffmpeg}/lib/libavutil.dll.a")
  set(SKYVANE_FFMPEG_DLL_DIR "${_ffmpeg}/bin")
  # The DLLs the programs ship beside them (swresample is built but nothing loads it),
  # and the licence texts of what they hold: FFmpeg, x264, libvpx, dav1d, zlib.
  set(SKYVANE_FFMPEG_DLLS "")
  foreach(_lib avutil swscale avcodec avformat)
    file(GLOB _dll "${_ffmpeg}/bin/${_lib}-*.dll")
    list(APPEND SKYVANE_FFMPEG_DLLS ${_dll})
  endforeach()
  list(APPEND SKYVANE_FFMPEG_DLLS "${_ffmpeg}/bin/libwinpthread-1.dll")
  set(SKYVANE_FFMPEG_LICENSES "${_ffmpeg}/share/licenses")
  # wine-run.sh PREFIX PROGRAM becomes wine-run.sh --dll-dir FFMPEG_DLLS PREFIX PROGRAM.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(POP_FRONT CMAKE_CROSSCOMPILING_EMULATOR _runner)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${_runner} --dll-dir ${SKYVANE_FFMPEG_DLL_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SKYVANE_FFMPEG REQUIRED IMPORTED_TARGET GLOBAL
    libavformat libavcodec libswscale libavutil)
  add_library(skyvane::ffmpeg ALIAS PkgConfig::SKYVANE_FFMPEG)
endif()
