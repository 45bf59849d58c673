# SPDX-License-Identifier: GPL-3.0-or-later
# SQLite for the Windows cross build. Debian has no SQLite for MinGW, so
# scripts/build-sqlite-windows.sh builds a static library from Debian's source into a
# per-machine cache the first time (about a minute) and names the cached prefix after
# that. Static: the programs need no DLL of it beside them.
if(NOT TARGET SQLite::SQLite3)
  message(STATUS "SQLite for Windows: scripts/build-sqlite-windows.sh")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-sqlite-windows.sh
                  OUTPUT_VARIABLE _sqlite_out RESULT_VARIABLE _sqlite_result)
  if(NOT _sqlite_result EQUAL 0)
    message(FATAL_ERROR
      "scripts/build-sqlite-windows.sh failed (${_sqlite_result}); its output says why")
  endif()
  string(STRIP "${_sqlite_out}" _sqlite_out)
  string(REGEX REPLACE ".*\n" "" SKYVANE_SQLITE_WINDOWS_PREFIX "${_sqlite_out}")
  if(NOT EXISTS "${SKYVANE_SQLITE_WINDOWS_PREFIX}/.skyvane-complete")
    message(FATAL_ERROR "no finished SQLite for Windows in \"${SKYVANE_SQLITE_WINDOWS_PREFIX}\"")
  endif()
  message(STATUS "SQLite for Windows: ${SKYVANE_SQLITE_WINDOWS_PREFIX}")
  add_library(SQLite::SQLite3 STATIC IMPORTED GLOBAL)
  set_target_properties(SQLite::SQLite3 PROPERTIES
    IMPORTED_LOCATION "${SKYVANE_SQLITE_WINDOWS_PREFIX}/lib/libsqlite3.a"
    INTERFACE_INCLUDE_DIRECTORIES "${SKYVANE_SQLITE_WINDOWS_PREFIX}/include")
endif()
