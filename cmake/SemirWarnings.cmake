# Warnings are errors in our own code; third-party headers come in as system headers.
function(semir_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                         -Wno-sign-conversion -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports impossible overlaps in std::string's inlined concatenation at -O3 (GCC bug
    # 105651, fixed in 13); the cross compiler's Release build meets it on ordinary `"-" + text`.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
