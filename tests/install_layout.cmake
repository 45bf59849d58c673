# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and checks that the icon sits where the
# installed program looks for it: <bin dir>/../share/skyvane/skyvane.ico (on Windows
# beside the program), with the command-line recorder and review beside the program.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
# BIN_DIR and ICON_DIR are relative to the prefix (bin and share/skyvane; on Windows
# both are the install folder itself), EXE is the programs' suffix.
foreach(path ${BIN_DIR}/skyvane${EXE} ${BIN_DIR}/skyvane-record${EXE}
             ${BIN_DIR}/skyvane-review${EXE} ${ICON_DIR}/skyvane.ico)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
file(SIZE ${PREFIX}/${ICON_DIR}/skyvane.ico size)
file(SIZE ${CMAKE_CURRENT_LIST_DIR}/../assets/icons/skyvane.ico expected)
if(NOT size EQUAL expected)
  message(FATAL_ERROR "installed icon differs from the source icon")
endif()
file(REMOVE_RECURSE ${PREFIX})
