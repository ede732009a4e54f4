# Every library takes its precompiled header from this one target: built per library it cost
# a ninth of the build. The compiler refuses a header built with a definition that a library
# lacks, so it is built with Qt's core module alone, the one every library uses; the QT_*_LIB
# definitions the other modules add are read by none of its headers (-Winvalid-pch would say).
# Qt's SQL headers are found beside the core's.
add_library(kestro_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(kestro_pch PUBLIC Qt6::Core)
target_precompile_headers(kestro_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

# kestro_library(NAME SOURCES... LINK libs...): one static library per area,
# with the shared precompiled header and an optional unity build.
function(kestro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  target_precompile_headers(${name} REUSE_FROM kestro_pch)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KESTRO_UNITY_BUILD})
endfunction()

# Test programs are compiled without optimisation and with line tables only (failures and
# stacks still name files and lines): optimising them cost a third of the build and bought
# nothing, since the code they test lives in the optimised libraries. Their shared
# precompiled header must be built the same way.
function(kestro_test_compile_options name)
  target_compile_options(${name} PRIVATE -O0 -g1)
endfunction()

# A test source that times the program against a bare client read compiles as the program
# does, or its bare side would run slower than the code it is measured against.
function(kestro_timed_test_sources)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES
    COMPILE_OPTIONS -O2 SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# kestro_test(NAME SOURCES... LINK libs...): one GoogleTest program, run by ctest
# on Qt's offscreen platform with a pinned locale.
function(kestro_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/TestMain.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} testsupport GTest::gtest)
  target_precompile_headers(${name} REUSE_FROM testsupport)
  kestro_test_compile_options(${name})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KESTRO_UNITY_BUILD})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=en_GB.UTF-8;LC_ALL=C.UTF-8"
    TIMEOUT 600)
endfunction()
