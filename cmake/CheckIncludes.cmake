# The include-direction check, run by ctest: cmake -DSOURCE_DIR=<top> -P CheckIncludes.cmake
#
# Every folder of sources has a layer. A source may include headers of its own folder and
# of folders on a lower layer, never of a folder on its own layer or above it. Tests
# (AREA/tests) may include what their area may, testsupport/ and what it may include, and
# the test headers of folders they may include; bench/ may include any library but no test. A folder that is not in the table fails the check,
# so a new area is placed here when it is added.
#
#   layer  folders
#   0      platform
#   1      schema
#   2      framework
#   3      session
#   4      reportengine designer
#   5      lookups
#   6      pay recruitment
#   7      employee
#   8      holidays diary documents training attendance reports
#   9      updates
#   10     app quillo
#   11     programs
cmake_minimum_required(VERSION 3.25)

set(kestro_layers
  platform=0
  schema=1
  framework=2
  session=3
  reportengine=4 designer=4
  lookups=5
  pay=6 recruitment=6
  employee=7
  holidays=8 diary=8 documents=8 training=8 attendance=8 reports=8
  updates=9
  app=10 quillo=10
  programs=11)
# The test fixtures build on the framework, the schema and the session alone; the report
# fixtures (testsupport/reports) on the report engine too.
set(testsupport_rank 4)
set(testsupport_reports_rank 5)
# Folders that hold no library of their own and may include any library.
set(kestro_any_library bench)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

foreach(entry IN LISTS kestro_layers)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 folder)
  list(GET pair 1 rank)
  set(rank_${folder} ${rank})
endforeach()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h.in" "${SOURCE_DIR}/*.cpp.in")
set(failures "")
foreach(source IN LISTS sources)
  # Build trees and anything outside the project's own folders are not ours to check.
  if(source MATCHES "^(build[^/]*|\\.[^/]*|cmake)/")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(source STREQUAL folder)
    continue() # a file at the top
  endif()
  set(is_test FALSE)
  if(source MATCHES "^[^/]+/tests/")
    set(is_test TRUE)
  endif()
  if(source MATCHES "^testsupport/reports/")
    set(own_rank ${testsupport_reports_rank})
    set(is_test TRUE)
  elseif(folder STREQUAL "testsupport")
    set(own_rank ${testsupport_rank})
    set(is_test TRUE)
  elseif(folder IN_LIST kestro_any_library)
    set(own_rank 100)
  elseif(DEFINED rank_${folder})
    set(own_rank ${rank_${folder}})
  else()
    list(APPEND failures "${source}: the folder '${folder}' has no layer in cmake/CheckIncludes.cmake")
    continue()
  endif()
  # A test builds on testsupport/, so it may include what the fixtures may.
  if(is_test AND own_rank LESS testsupport_rank)
    set(own_rank ${testsupport_rank})
  endif()

  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    if(target STREQUAL folder)
      if(header MATCHES "^[^/]+/tests/" AND NOT is_test)
        list(APPEND failures "${source}: includes the test header ${header}")
      endif()
      continue()
    endif()
    if(target STREQUAL "testsupport")
      if(NOT is_test)
        list(APPEND failures "${source}: only tests include ${header}")
      endif()
      continue()
    endif()
    if(NOT DEFINED rank_${target})
      continue() # not one of our folders: a system or library header
    endif()
    if(header MATCHES "^[^/]+/tests/" AND NOT is_test)
      list(APPEND failures "${source}: includes the test header ${header}")
      continue()
    endif()
    if(NOT rank_${target} LESS own_rank)
      list(APPEND failures "${source}: ${folder} may not include ${header} (${target} is not below ${folder})")
    endif()
  endforeach()
endforeach()

if(failures)
  list(LENGTH failures count)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "${count} include(s) point upwards or sideways:\n  ${text}")
endif()
message(STATUS "Every include points downwards.")
