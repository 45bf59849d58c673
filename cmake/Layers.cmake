# SPDX-License-Identifier: GPL-3.0-or-later
# The program is built in floors, one library per folder, and every dependency points
# down: a library links only libraries on lower floors. skyvane_layer() gives a target
# its floor; skyvane_link() is target_link_libraries() that refuses a link upwards or
# sideways, so a tangle fails at configure time instead of growing unseen.
#
#   0 platform   1 telemetry, cli   2 recording, gamelink   3 analysis (and skyvane_core)
#   4 ui, library, overlay, video   4.5 the overlay's painter   5 app, review   6 tools/common, the window's main
#   7 a program's own library   8 a program's main
function(skyvane_layer target floor)
  set_property(TARGET ${target} PROPERTY SKYVANE_FLOOR ${floor})
endfunction()

function(skyvane_link target)
  get_property(own TARGET ${target} PROPERTY SKYVANE_FLOOR)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_property(theirs TARGET ${dep} PROPERTY SKYVANE_FLOOR)
      if(NOT "${own}" STREQUAL "" AND NOT "${theirs}" STREQUAL "" AND NOT theirs LESS own)
        message(FATAL_ERROR
          "${target} (floor ${own}) links ${dep} (floor ${theirs}): a library links only "
          "libraries below it (cmake/Layers.cmake)")
      endif()
    endif()
  endforeach()
  target_link_libraries(${target} ${ARGN})
endfunction()
