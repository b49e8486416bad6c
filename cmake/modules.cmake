# Helpers shared by the build files.

# A library made of every .cpp below the given folders. New files join by being there.
function(varo_glob_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(srcs "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(VARO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# A program (the game, a data tool) links the given libraries; in a build whose tests share the
# runtime library it links that one instead, which holds them all.
function(varo_link_program target)
  if(VARO_SHARED_RUNTIME)
    target_link_libraries(${target} PRIVATE quorvel_runtime)
  else()
    target_link_libraries(${target} PRIVATE ${ARGN})
  endif()
endfunction()
