# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming each file and line, when a source file includes a header from a folder
# that is not below its own (the floors of cmake/Layers.cmake), or a panel of the review
# window includes the window. Run by CTest:
#   cmake -DSOURCE_DIR=... -P tests/check_includes.cmake
cmake_minimum_required(VERSION 3.25)
set(below_platform platform)
set(below_cli ${below_platform} cli)
set(below_telemetry ${below_platform} telemetry)
set(below_recording ${below_telemetry} recording)
set(below_gamelink ${below_telemetry} gamelink)
set(below_analysis ${below_recording} gamelink analysis)
set(below_library ${below_analysis} library)
set(below_ui ${below_recording} ui)
set(below_overlay ${below_analysis} overlay)
# video/sync reads the recording's gyro through analysis/.
set(below_video ${below_analysis} video)
set(below_app ${below_ui} cli gamelink overlay app)
# The review floor holds the overlay's painter (review/overlay/), on the overlay's table.
set(below_review ${below_ui} gamelink analysis library overlay video review)
set(below_tools ${below_review} cli gamelink overlay tools)

set(layers platform cli telemetry recording gamelink analysis library overlay video ui app review
           tools)
set(project_folders ${layers} bench tests fuzz)
set(wrong "")
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "^#include \"([a-z_]+)/" _ "${line}")
      if(CMAKE_MATCH_1 IN_LIST project_folders AND NOT CMAKE_MATCH_1 IN_LIST below_${layer})
        file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
        string(APPEND wrong "  ${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
# Inside review/, the panels in its folders never include the window that composes them:
# they talk to it by signals, so a new panel is composed and wired in the window alone.
file(GLOB_RECURSE panels ${SOURCE_DIR}/review/*/*.h ${SOURCE_DIR}/review/*/*.cpp)
foreach(file IN LISTS panels)
  file(STRINGS ${file} includes REGEX "^#include \"review/review_window\\.h\"")
  foreach(line IN LISTS includes)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    string(APPEND wrong "  ${name}: ${line} (a panel of the window)\n")
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "includes that point up or sideways:\n${wrong}")
endif()
