# Windows executables (cross-built with mingw-w64, see scripts/windows/) carry the resources of
# src/windows/: the manifest that makes UTF-8 the process code page, and the version.
if(WIN32)
  enable_language(RC)
  set(SEMIR_WINDOWS_MANIFEST ${PROJECT_SOURCE_DIR}/src/windows/program.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/windows/program.rc.in ${PROJECT_BINARY_DIR}/windows/program.rc @ONLY)
  set_property(SOURCE ${PROJECT_BINARY_DIR}/windows/program.rc APPEND PROPERTY OBJECT_DEPENDS
    ${SEMIR_WINDOWS_MANIFEST})
endif()

function(semir_windows_executable target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/windows/program.rc)
  endif()
endfunction()
