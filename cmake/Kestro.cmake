# Every library takes its precompiled header from this one target: built per library it cost
# a ninth of the build. The compiler refuses a header built with a definition that a library
# lacks, so it is built with Qt's core module alone, the one every library uses; the QT_*_LIB
# definitions the other modules add are read by none of its headers (-Winvalid-pch would say).
# Qt's SQL headers are found beside the core's.
add_library(kestro_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
set_target_properties(kestro_pch PROPERTIES AUTOMOC OFF)
target_link_libraries(kestro_pch PUBLIC Qt6::Core)
target_precompile_headers(kestro_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

if(KESTRO_SANITIZED_TESTS)
  add_library(kestro_pch_sanitized STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  set_target_properties(kestro_pch_sanitized PROPERTIES AUTOMOC OFF)
  target_link_libraries(kestro_pch_sanitized PUBLIC Qt6::Core)
  target_compile_options(kestro_pch_sanitized PRIVATE ${KESTRO_SANITIZER_COMPILE_OPTIONS})
  target_precompile_headers(kestro_pch_sanitized PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  # What the test command builds and runs after the main run.
  add_custom_target(sanitized)
endif()

# The sanitized copy of a list of libraries: our own libraries have one, the others are shared.
function(kestro_sanitized_links out)
  set(links)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^kestro_" OR lib STREQUAL "testsupport")
      list(APPEND links ${lib}_sanitized)
    else()
      list(APPEND links ${lib})
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# kestro_library(NAME SOURCES... LINK libs...): one static library per area,
# with the shared precompiled header and an optional unity build.
# A source whose header declares a class for moc ends with #include "moc_<header>.cpp": moc's
# output then compiles in that source's unit, whose headers are already read, rather than in
# a compile of its own that reads them all again (a twentieth of the build, twice over).
function(kestro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  target_precompile_headers(${name} REUSE_FROM kestro_pch)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KESTRO_UNITY_BUILD})
  # What moc's output is left for it (nothing, or a header whose source does not include it)
  # compiles without the precompiled header, which would cost seconds to load for an empty file.
  get_target_property(automoc ${name} AUTOMOC)
  if(automoc)
    # Qt's generated code is not the project's to mend: its warnings stay warnings.
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
      PROPERTIES GENERATED ON SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS -Wno-error)
  endif()
  if(KESTRO_SANITIZED_TESTS)
    # The same sources compiled with the sanitizers, built only when a sanitized test program
    # links it. moc's output is the same for both copies, so this one compiles the first
    # copy's rather than running moc over every header again. Grouped as the first copy is:
    # file by file, the sanitizers' compile of every library took most of CI's time.
    add_library(${name}_sanitized STATIC EXCLUDE_FROM_ALL ${ARG_SOURCES})
    set_target_properties(${name}_sanitized PROPERTIES AUTOMOC OFF UNITY_BUILD ${KESTRO_UNITY_BUILD})
    target_include_directories(${name}_sanitized PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
    if(automoc)
      set(autogen ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen)
      set_source_files_properties(${autogen}/mocs_compilation.cpp PROPERTIES GENERATED ON SKIP_UNITY_BUILD_INCLUSION ON)
      target_sources(${name}_sanitized PRIVATE ${autogen}/mocs_compilation.cpp)
      target_include_directories(${name}_sanitized PRIVATE ${autogen}/include)
      add_dependencies(${name}_sanitized ${name}_autogen)
    endif()
    kestro_sanitized_links(links ${ARG_LINK})
    target_link_libraries(${name}_sanitized PUBLIC ${links})
    target_compile_options(${name}_sanitized PRIVATE ${KESTRO_SANITIZER_COMPILE_OPTIONS})
    target_link_options(${name}_sanitized INTERFACE ${KESTRO_SANITIZER_LINK_OPTIONS})
    target_precompile_headers(${name}_sanitized REUSE_FROM kestro_pch_sanitized)
  endif()
endfunction()

# Test programs are compiled without optimisation and without debug information (a failure
# names its file and line from the test's own macros, a sanitizer's stack the program's lines
# from the libraries): optimising them cost a third of the build, and line tables a quarter of
# what was left, buying nothing, since the code they test lives in the libraries. Configure
# CMAKE_BUILD_TYPE=Debug to step through a test. Their shared precompiled header must be built
# the same way.
function(kestro_test_compile_options name)
  target_compile_options(${name} PRIVATE -O0 $<$<NOT:$<CONFIG:Debug>>:-g0>)
endfunction()

# A test source that times the program against a bare client read compiles as the program
# does, or its bare side would run slower than the code it is measured against. Without the
# precompiled header it is given the printing of Qt's texts that every test source sees.
function(kestro_timed_test_sources)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTIES
    COMPILE_OPTIONS "-O2;-include;${PROJECT_SOURCE_DIR}/testsupport/TestPrinting.h"
    SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

set(KESTRO_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=en_GB.UTF-8;LC_ALL=C.UTF-8")

# kestro_add_test_shards(NAME PROGRAM SHARDS TIMEOUT [LABELS labels] [ENVIRONMENT env...]
#                        [ARGS args...]): ctest entries NAME_1ofN .. NAME_NofN, each running a
# share of PROGRAM's tests (GoogleTest's own sharding: every test in exactly one share, the
# list taken from the program), so that a long program spreads over the cores and no entry
# runs near its timeout. Each share writes its results file under its own name.
function(kestro_add_test_shards name program shards timeout)
  cmake_parse_arguments(ARG "" "LABELS;RESULTS" "ENVIRONMENT;ARGS" ${ARGN})
  if(NOT ARG_RESULTS)
    set(ARG_RESULTS ${CMAKE_BINARY_DIR}/test-results)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(entry ${name}_${number}of${shards})
    add_test(NAME ${entry} COMMAND ${program} ${ARG_ARGS})
    set_tests_properties(${entry} PROPERTIES TIMEOUT ${timeout}
      ENVIRONMENT "${ARG_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_OUTPUT=xml:${ARG_RESULTS}/${entry}.xml")
    if(ARG_LABELS)
      set_tests_properties(${entry} PROPERTIES LABELS ${ARG_LABELS})
    endif()
  endforeach()
endfunction()

# kestro_test(NAME SOURCES... LINK libs... [SHARDS n]): one GoogleTest program, run by ctest on
# Qt's offscreen platform with a pinned locale (in n shares with SHARDS, see above). Its sources
# compile once, into NAME_objects (set compile definitions there); with KESTRO_SANITIZED_TESTS
# the same objects are linked a second time, against the sanitized libraries, as
# NAME_sanitized, which runs on SQLite alone under the label "sanitized". The test code is not
# instrumented: the sanitizers watch the program's code, and the test objects are compiled
# once rather than twice.
function(kestro_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LINK" ${ARGN})
  add_library(${name}_objects OBJECT ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testsupport/TestMain.cpp)
  # For the headers and definitions only: each program links its own copies below.
  target_link_libraries(${name}_objects PRIVATE ${ARG_LINK} testsupport GTest::gtest)
  target_precompile_headers(${name}_objects REUSE_FROM testsupport_objects)
  # Test code declares no class of its own that needs moc; running it would cost a step and an
  # empty compile per program.
  set_target_properties(${name}_objects PROPERTIES AUTOMOC OFF)
  kestro_test_compile_options(${name}_objects)
  set_target_properties(${name}_objects PROPERTIES UNITY_BUILD ${KESTRO_UNITY_TEST_BUILD})

  # Both programs are made of the objects alone: nothing left for moc to read.
  add_executable(${name} $<TARGET_OBJECTS:${name}_objects>)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} testsupport GTest::gtest)
  if(ARG_SHARDS)
    kestro_add_test_shards(${name} ${name} ${ARG_SHARDS} 600 ENVIRONMENT ${KESTRO_TEST_ENVIRONMENT})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KESTRO_TEST_ENVIRONMENT}" TIMEOUT 600)
  endif()

  if(KESTRO_SANITIZED_TESTS)
    kestro_sanitized_links(links ${ARG_LINK} testsupport)
    add_executable(${name}_sanitized EXCLUDE_FROM_ALL $<TARGET_OBJECTS:${name}_objects>)
    set_target_properties(${name}_sanitized PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name}_sanitized PRIVATE ${links} GTest::gtest)
    add_dependencies(sanitized ${name}_sanitized)
    # Leak checking is off: Qt's plugins and the database drivers keep what they allocate
    # until the process ends. Its results go to a folder of their own.
    set(sanitized_environment ${KESTRO_TEST_ENVIRONMENT} KESTRO_TEST_SQLITE_ONLY=1
      ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1)
    if(ARG_SHARDS)
      kestro_add_test_shards(${name}_sanitized ${name}_sanitized ${ARG_SHARDS} 900 LABELS sanitized
        RESULTS ${CMAKE_BINARY_DIR}/sanitized-results ENVIRONMENT ${sanitized_environment})
      foreach(index RANGE 1 ${ARG_SHARDS})
        set_tests_properties(${name}_sanitized_${index}of${ARG_SHARDS} PROPERTIES
          ENVIRONMENT_MODIFICATION "KESTRO_TEST_ALL_BACKENDS=unset:")
      endforeach()
    else()
      add_test(NAME ${name}_sanitized COMMAND ${name}_sanitized)
      set_tests_properties(${name}_sanitized PROPERTIES LABELS sanitized TIMEOUT 900
        ENVIRONMENT "${sanitized_environment};GTEST_OUTPUT=xml:${CMAKE_BINARY_DIR}/sanitized-results/"
        ENVIRONMENT_MODIFICATION "KESTRO_TEST_ALL_BACKENDS=unset:")
    endif()
  endif()
endfunction()

# kestro_test_environment(NAME VAR=VALUE...): settings for a test program's run, and for its
# sanitized run too.
function(kestro_test_environment name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${ARGN})
  if(KESTRO_SANITIZED_TESTS)
    set_property(TEST ${name}_sanitized APPEND PROPERTY ENVIRONMENT ${ARGN})
  endif()
endfunction()

# The program's own modules: code that needs a large library the first window does not (Qt
# Charts, the zip library) is built as a module and opened the first time it is used
# (platform/ui/ProgramModule.h), so that the loader does not map and bind that library, and
# what it brings, at every start. A module needs nothing of the program: it is linked whole,
# showing only its entry, and the modules folder is compiled into the program.
set(KESTRO_MODULE_DIR ${CMAKE_BINARY_DIR}/modules)
function(kestro_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${KESTRO_MODULE_DIR} PREFIX ""
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# kestro_uses_module(LIBRARY MODULE): the module is built before the library (and its
# sanitized copy), so that every program linking the library finds it.
function(kestro_uses_module library module)
  add_dependencies(${library} ${module})
  if(TARGET ${library}_sanitized)
    add_dependencies(${library}_sanitized ${module})
  endif()
endfunction()
