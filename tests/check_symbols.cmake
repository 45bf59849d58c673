# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the program PROGRAM holds a symbol matching any of FORBIDDEN (a list of
# regular expressions): skyvane-review must not carry the live window's listener,
# recorder or window. Run by CTest:
#   cmake -DNM=nm -DPROGRAM=... -DFORBIDDEN="UdpListener::;..." -P tests/check_symbols.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
cmake_minimum_required(VERSION 3.25)
set(found "")
foreach(pattern IN LISTS FORBIDDEN)
  foreach(line IN LISTS lines)
    if(line MATCHES "${pattern}")
      string(APPEND found "  ${line}\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} holds symbols of a layer it must not link:\n${found}")
endif()
