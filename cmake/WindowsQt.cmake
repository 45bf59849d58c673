# SPDX-License-Identifier: GPL-3.0-or-later
# Qt for the Windows cross build. No registry here has Qt for Windows, so
# scripts/build-qt-windows.sh builds it from Debian's sources into a per-machine cache
# the first time (about half an hour of CPU) and names the cached prefix after that (a
# moment). The prefix becomes a find root beside MinGW's own tree, the host's Qt tools
# stand in for the ones a cross build cannot run, and the tests run under Wine with the
# prefix's DLLs (Qt's and the C++ runtime they share with the programs) on their path.
message(STATUS "Qt for Windows: scripts/build-qt-windows.sh (a cached build, or 20 minutes "
               "or more on 2 cores the first time on a machine)")
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows.sh
                OUTPUT_VARIABLE _qt_out RESULT_VARIABLE _qt_result)
if(NOT _qt_result EQUAL 0)
  message(FATAL_ERROR "scripts/build-qt-windows.sh failed (${_qt_result}); its output says why")
endif()
string(STRIP "${_qt_out}" _qt_out)
string(REGEX REPLACE ".*\n" "" SKYVANE_QT_WINDOWS_PREFIX "${_qt_out}")
if(NOT EXISTS "${SKYVANE_QT_WINDOWS_PREFIX}/.skyvane-complete")
  message(FATAL_ERROR "no finished Qt for Windows in \"${SKYVANE_QT_WINDOWS_PREFIX}\"")
endif()
message(STATUS "Qt for Windows: ${SKYVANE_QT_WINDOWS_PREFIX}")

list(APPEND CMAKE_FIND_ROOT_PATH "${SKYVANE_QT_WINDOWS_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SKYVANE_QT_WINDOWS_PREFIX}")
set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose tools the cross build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
    "The host Qt's CMake packages (Debian keeps them under the multiarch folder)")
set(SKYVANE_WINDOWS_DLL_DIR "${SKYVANE_QT_WINDOWS_PREFIX}/bin")

# wine-run.sh PREFIX PROGRAM becomes wine-run.sh --dll-dir DLLS PREFIX PROGRAM.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(POP_FRONT CMAKE_CROSSCOMPILING_EMULATOR _runner)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${_runner} --dll-dir ${SKYVANE_WINDOWS_DLL_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
