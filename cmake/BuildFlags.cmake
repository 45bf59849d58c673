# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings and sanitizers for every target of the project, carried by one interface
# target instead of the global CMAKE_CXX_FLAGS.
add_library(skyvane_build_flags INTERFACE)
if(MSVC)
  # Sources are UTF-8; warnings at the level the other compilers get.
  target_compile_options(skyvane_build_flags INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus)
else()
  target_compile_options(skyvane_build_flags INTERFACE -Wall -Wextra -Wpedantic)
endif()

if(SKYVANE_SANITIZE)
  set(_san "-fsanitize=${SKYVANE_SANITIZE}")
  target_compile_options(skyvane_build_flags INTERFACE ${_san} -fno-omit-frame-pointer
                                                       -fno-sanitize-recover=all)
  target_link_options(skyvane_build_flags INTERFACE ${_san})
endif()
