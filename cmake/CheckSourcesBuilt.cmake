# The check that every source file is built, run by ctest:
#   cmake -DSOURCE_DIR=<top> -DBINARY_DIR=<build> -DBUILT=<built-sources.txt> [-DLEFT_OUT=<folders>] -P CheckSourcesBuilt.cmake
#
# BUILT lists the .cpp files of every target as configured. A .cpp file of the tree that is
# not among them (a folder that lists its sources and was not told of a new one) fails the
# check, named. Build folders and files generated from templates (*.cpp.in) are not sources.
# LEFT_OUT names the top-level folders an option leaves out of this build (the benches with
# KESTRO_BUILD_BENCH off): nothing of theirs is built here, by choice.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT BUILT)
  message(FATAL_ERROR "SOURCE_DIR and BUILT must be set")
endif()

file(STRINGS ${BUILT} built)
file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp)
set(unbuilt)
foreach(source IN LISTS sources)
  # Not the sources: build folders (in the tree or below it) and the repository's own files.
  if(source MATCHES "^(build[^/]*|\\.git|\\.[^/]*)/")
    continue()
  endif()
  string(REGEX REPLACE "/.*" "" folder ${source})
  if(folder IN_LIST LEFT_OUT)
    continue()
  endif()
  set(path ${SOURCE_DIR}/${source})
  if(BINARY_DIR)
    cmake_path(IS_PREFIX BINARY_DIR ${path} NORMALIZE inside_build)
    if(inside_build)
      continue()
    endif()
  endif()
  if(NOT path IN_LIST built)
    list(APPEND unbuilt ${source})
  endif()
endforeach()
if(unbuilt)
  list(JOIN unbuilt "\n  " names)
  message(FATAL_ERROR "These sources belong to no target, so nothing builds them; list them in their folder's "
                      "CMakeLists.txt:\n  ${names}")
endif()
message(STATUS "Every source file is built.")
