# SPDX-License-Identifier: GPL-3.0-or-later
# Windows programs carry the icon and their version information as a resource, so
# Explorer, the taskbar and the installed-apps list show them properly; Qt takes the
# window icon from the resource named IDI_ICON1 as well.
#   skyvane_windows_resources(skyvane-review "Skyvane Review: flights, laps and plots")
function(skyvane_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(SKYVANE_RC_NAME ${target})
  set(SKYVANE_RC_DESCRIPTION "${description}")
  set(SKYVANE_RC_ICON "${PROJECT_SOURCE_DIR}/assets/icons/skyvane.ico")
  set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
