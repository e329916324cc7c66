# Tests and benchmarks are programs that list their own files. Configuring fails for a .cpp file of
# their folders that no target builds, so a test written but never named is not taken for a passing
# one. A file that only another platform builds is named with semir_claim (src/CMakeLists.txt), as
# src/ names its programs' files; src/ libraries are the folders they name.

# The targets defined in DIR and the folders below it.
function(semir_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    semir_targets_under(${folder} folder_targets)
    list(APPEND targets ${folder_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# semir_require_built_sources(FOLDER...): every .cpp file under each FOLDER (relative to the project)
# is a source of a target defined there, or claimed with semir_claim.
function(semir_require_built_sources)
  foreach(folder ${ARGN})
    set(root ${PROJECT_SOURCE_DIR}/${folder})
    file(GLOB_RECURSE unbuilt CONFIGURE_DEPENDS ${root}/*.cpp)
    semir_targets_under(${root} targets)
    get_property(claimed GLOBAL PROPERTY SEMIR_CLAIMED_SOURCES)
    if(claimed)
      list(REMOVE_ITEM unbuilt ${claimed})
    endif()
    foreach(target ${targets})
      get_target_property(sources ${target} SOURCES)
      get_target_property(target_dir ${target} SOURCE_DIR)
      foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${target_dir} NORMALIZE)
        list(REMOVE_ITEM unbuilt ${source})
      endforeach()
    endforeach()
    if(unbuilt)
      list(TRANSFORM unbuilt REPLACE "^${PROJECT_SOURCE_DIR}/" "")
      list(JOIN unbuilt "\n  " unbuilt)
      message(FATAL_ERROR "${folder}/ files that no target builds:\n  ${unbuilt}")
    endif()
  endforeach()
endfunction()
