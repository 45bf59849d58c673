# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the Windows build (the target windows-package runs this script):
#   <build>/Skyvane-<version>-win64.zip        the portable folder
#   <build>/Skyvane-<version>-win64-setup.exe  the NSIS setup (needs makensis)
# The folder is what `cmake --install` puts in a fresh prefix, stripped; the setup's lists
# of files to write and to remove are made from that same folder, so the uninstaller
# removes exactly what the installer wrote.
cmake_minimum_required(VERSION 3.25)
set(name Skyvane-${VERSION}-win64)
set(work ${BUILD_DIR}/package)
set(stage ${work}/${name})
file(REMOVE_RECURSE ${work})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage} --strip
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${stage} failed (${result})")
endif()
# --strip strips the programs; the DLLs come as built, the compiler's runtime with its
# symbols (libstdc++ alone is 23 MB of them): stripped, the folder goes from 62 to 28 MB.
file(GLOB_RECURSE dlls ${stage}/*.dll)
foreach(library avformat avcodec avutil swscale)
  file(GLOB found ${stage}/${library}-*.dll)
  if(NOT found)
    message(FATAL_ERROR "the package lacks FFmpeg's ${library} DLL")
  endif()
endforeach()
foreach(dll IN LISTS dlls)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${dll} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on ${dll}")
  endif()
endforeach()
foreach(required skyvane.exe skyvane-review.exe skyvane-record.exe skyvane-sim.exe
                 Qt6Core.dll platforms/qwindows.dll qt.conf LICENSE.txt README.txt
                 licenses/ffmpeg/COPYING.GPLv2 licenses/x264/COPYING licenses/libvpx/LICENSE
                 licenses/dav1d/COPYING licenses/zlib/copyright licenses/SOURCES.txt)
  if(NOT EXISTS ${stage}/${required})
    message(FATAL_ERROR "the package lacks ${required}")
  endif()
endforeach()

set(zip ${BUILD_DIR}/${name}.zip)
file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${name}
                WORKING_DIRECTORY ${work} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packing ${zip} failed (${result})")
endif()
file(SIZE ${zip} zip_size)
message(STATUS "Windows zip: ${zip} (${zip_size} bytes)")

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis not found: install nsis (scripts/install-deps.sh)")
endif()
# File lines per folder, in a stable order; Delete lines for the same files, then the
# folders deepest first (RMDir without /r removes only an empty folder).
file(GLOB_RECURSE files RELATIVE ${stage} LIST_DIRECTORIES false ${stage}/*)
list(SORT files)
set(install_lines "")
set(remove_lines "")
set(dirs "")
set(current_dir "-")
foreach(file IN LISTS files)
  get_filename_component(dir "${file}" DIRECTORY)
  string(REPLACE "/" "\\" win_file "${file}")
  if(NOT dir STREQUAL current_dir)
    string(REPLACE "/" "\\" win_dir "${dir}")
    if(dir STREQUAL "")
      string(APPEND install_lines "SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install_lines "SetOutPath \"$INSTDIR\\${win_dir}\"\n")
      set(parent "${dir}")
      while(NOT parent STREQUAL "")
        list(APPEND dirs "${parent}")
        get_filename_component(parent "${parent}" DIRECTORY)
      endwhile()
    endif()
    set(current_dir "${dir}")
  endif()
  string(APPEND install_lines "File \"${stage}/${file}\"\n")
  string(APPEND remove_lines "Delete \"$INSTDIR\\${win_file}\"\n")
endforeach()
list(REMOVE_DUPLICATES dirs)
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
  string(REPLACE "/" "\\" win_dir "${dir}")
  string(APPEND remove_lines "RMDir \"$INSTDIR\\${win_dir}\"\n")
endforeach()
file(WRITE ${work}/files.nsh "${install_lines}")
file(WRITE ${work}/unfiles.nsh "${remove_lines}")

set(setup ${BUILD_DIR}/${name}-setup.exe)
execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD
          -DVERSION=${VERSION} -DOUTFILE=${setup}
          -DICON=${SOURCE_DIR}/assets/icons/skyvane.ico -DLICENSE_FILE=${SOURCE_DIR}/LICENSE
          -DFILES=${work}/files.nsh -DUNFILES=${work}/unfiles.nsh
          ${SOURCE_DIR}/packaging/windows/installer.nsi
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed (${result})")
endif()
file(SIZE ${setup} setup_size)
message(STATUS "Windows setup: ${setup} (${setup_size} bytes)")
