# Warnings and sanitizers for every target of the project, carried by one interface
# target instead of the global CMAKE_CXX_FLAGS.
add_library(skyvane_build_flags INTERFACE)
target_compile_options(skyvane_build_flags INTERFACE -Wall -Wextra -Wpedantic)

if(SKYVANE_SANITIZE)
  set(_san "-fsanitize=${SKYVANE_SANITIZE}")
  target_compile_options(skyvane_build_flags INTERFACE ${_san} -fno-omit-frame-pointer
                                                       -fno-sanitize-recover=all)
  target_link_options(skyvane_build_flags INTERFACE ${_san})
endif()
