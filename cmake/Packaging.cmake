# SPDX-License-Identifier: GPL-3.0-or-later
# What a Linux desktop expects beside the programs, and the Debian package of it all:
# desktop entries, AppStream metainfo, theme icons, manual pages, the copyright file.
# Linux only, and never in a cross build: the Windows build has none of these.

set(SKYVANE_MAINTAINER "Skyvane developers <skyvane@users.noreply.github.com>"
    CACHE STRING "The package's maintainer, as the Maintainer field and the changelog say it")
set(SKYVANE_APP_ID io.github.skyvane.Skyvane)
set(_pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(_pkg_out ${PROJECT_BINARY_DIR}/packaging)
set(_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/skyvane)
set(_man_dir ${CMAKE_INSTALL_MANDIR}/man1)
find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(HELP2MAN_PROGRAM help2man)

# Debian wants manual pages and changelogs compressed, and CPack compresses nothing:
# gzip -n leaves out the name and time, so the same sources give the same package.
set(_generated)
function(skyvane_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  set(_generated ${_generated} ${output} PARENT_SCOPE)
endfunction()

# The programs' pages, the window's among them, come from their own --help and
# --version, so they never drift from what the programs say; an X.h2m file beside
# them adds what --help has no place for.
set(_tool_summary_skyvane "live telemetry window for the drone-racing simulator Liftoff")
set(_tool_summary_skyvane-sim "send a simulated or recorded flight as Liftoff's telemetry")
set(_tool_summary_skyvane-record "record Liftoff's telemetry into a CSV file without a window")
set(_tool_summary_skyvane-review "look back at a flight recorded by Skyvane")
if(HELP2MAN_PROGRAM)
  foreach(tool skyvane skyvane-sim skyvane-record skyvane-review)
    if(NOT TARGET ${tool})
      continue()
    endif()
    set(_include)
    set(_include_file)
    if(EXISTS ${_pkg_src}/${tool}.h2m)
      set(_include_file ${_pkg_src}/${tool}.h2m)
      set(_include --include=${_include_file})
    endif()
    add_custom_command(OUTPUT ${_pkg_out}/${tool}.1
      COMMAND ${HELP2MAN_PROGRAM} --no-info --section=1 "--name=${_tool_summary_${tool}}"
              ${_include} --output=${_pkg_out}/${tool}.1 $<TARGET_FILE:${tool}>
      DEPENDS ${tool} ${_include_file} VERBATIM)
    skyvane_gzip(${_pkg_out}/${tool}.1 ${_pkg_out}/${tool}.1.gz)
    install(FILES ${_pkg_out}/${tool}.1.gz DESTINATION ${_man_dir})
  endforeach()
else()
  message(WARNING "help2man not found (scripts/install-deps.sh installs it): "
                  "the programs get no manual pages")
endif()

configure_file(${_pkg_src}/changelog.in ${_pkg_out}/changelog @ONLY)
skyvane_gzip(${_pkg_out}/changelog ${_pkg_out}/changelog.gz)
install(FILES ${_pkg_out}/changelog.gz ${_pkg_src}/copyright DESTINATION ${_doc_dir})

if(SKYVANE_BUILD_APP)
  install(FILES ${_pkg_src}/${SKYVANE_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${_pkg_src}/${SKYVANE_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()
install(FILES ${_pkg_src}/${SKYVANE_APP_ID}.Review.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Everything the package holds, so that `make package` builds just that, not the tests
# and benchmarks, before it runs cpack.
add_custom_target(skyvane_package_files ALL DEPENDS ${_generated})
foreach(program skyvane skyvane-sim skyvane-record skyvane-review)
  if(TARGET ${program})
    add_dependencies(skyvane_package_files ${program})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyvane)
set(CPACK_PACKAGE_VENDOR "Skyvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "telemetry dashboard and recorder for the Liftoff simulator")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Skyvane is a telemetry companion for pilots of the drone-racing simulator
Liftoff. Its window points the game's telemetry stream at itself, listens for
the game's UDP datagrams, shows the newest values live (speed, distance from
the start, position, attitude, gyro rates, battery, motors and sticks) and
records them into a CSV file at the rate chosen.
.
Beside the window: skyvane-record records without a window, skyvane-sim sends
a simulated or recorded flight so that Skyvane can be tried without the game,
and skyvane-review looks back at a recording.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${SKYVANE_MAINTAINER})
# Not "games": Debian keeps that for games themselves, installed in /usr/games; this is
# a tool beside one.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window names these fonts first; without them it falls back to DejaVu or any.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-mono")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Modes that do not depend on the packager's umask.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
