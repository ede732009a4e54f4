# kestro_library(NAME SOURCES... LINK libs...): one static library per area,
# with a shared precompiled header and an optional unity build.
function(kestro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KESTRO_UNITY_BUILD})
endfunction()

# Test programs carry line tables only (failures and stacks still name files and lines): full
# debug information nearly doubles what they cost to compile. Their shared precompiled header
# must be built the same way.
function(kestro_test_debug_info name)
  target_compile_options(${name} PRIVATE -g1)
endfunction()

# kestro_test(NAME SOURCES... LINK libs...): one GoogleTest program, run by ctest
# on Qt's offscreen platform with a pinned locale.
function(kestro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} testsupport GTest::gtest)
  target_precompile_headers(${name} REUSE_FROM testsupport)
  kestro_test_debug_info(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KESTRO_UNITY_BUILD})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=en_GB.UTF-8;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()
