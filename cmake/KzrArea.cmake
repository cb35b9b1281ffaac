# The standard headers every area precompiles, and the one library that precompiles them
# for all areas. Reusing a precompiled header needs the same flags and system-header macros
# everywhere: the ncurses areas bring _DEFAULT_SOURCE and _XOPEN_SOURCE=600, so every area
# sharing the header is compiled with both (g++ defines _GNU_SOURCE, which already selects
# everything they would, so they change no declaration).
set(KZR_AREA_PCH_HEADERS <algorithm> <array> <atomic> <cstdint> <cstring> <functional>
    <list> <map> <memory> <mutex> <set> <sstream> <string> <unordered_map> <vector>)
set(KZR_AREA_PCH_DEFINITIONS _DEFAULT_SOURCE _XOPEN_SOURCE=600)
function(kzr_area_pch)
  if(NOT TARGET kzr_area_pch)
    add_library(kzr_area_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/placeholder_empty.cpp)
    target_compile_definitions(kzr_area_pch PRIVATE ${KZR_AREA_PCH_DEFINITIONS})
    target_precompile_headers(kzr_area_pch PRIVATE ${KZR_AREA_PCH_HEADERS})
  endif()
endfunction()

set(KZR_AREA_UNITY_BATCH 8 CACHE STRING "Source files of an area compiled together in one unity batch")

# kzr_area(<target> DIRS <dir>... [DEPS <target>...] [EXCLUDE <regex>] [OWN_PCH])
# One static library per subsystem area. Sources are the *.cpp files found directly in
# each listed directory (relative to the calling CMakeLists.txt), so adding a file pair
# to an area needs no edit of the build files.
function(kzr_area target)
  cmake_parse_arguments(A "OWN_PCH" "EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "// area without sources yet\n")
    set(srcs ${stub})
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The wide standard headers, parsed once for all areas (see kzr_area_pch below). An area
  # whose headers set those macros themselves (Python's) makes its own.
  list(LENGTH srcs n)
  if(A_OWN_PCH AND n GREATER 3)
    target_precompile_headers(${target} PRIVATE ${KZR_AREA_PCH_HEADERS})
  elseif(NOT A_OWN_PCH AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    kzr_area_pch()
    target_precompile_headers(${target} REUSE_FROM kzr_area_pch)
    target_compile_definitions(${target} PRIVATE ${KZR_AREA_PCH_DEFINITIONS})
  endif()
  if(A_DEPS)
    target_link_libraries(${target} PUBLIC ${A_DEPS})
  endif()
  # Areas listed in KZR_AREAS_WITH_UNITY (src/CMakeLists.txt) compile in unity batches.
  if(KZR_AREA_UNITY_BATCH GREATER 1 AND target IN_LIST KZR_AREAS_WITH_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KZR_AREA_UNITY_BATCH})
  endif()
endfunction()

# Build cost of the test programs (see tests/CMakeLists.txt): every test program reuses the
# precompiled header of kzr_testsupport (GoogleTest, GoogleMock and wide standard headers),
# and compiles its files in unity batches when it is listed in KZR_TESTS_WITH_UNITY.
set(KZR_TEST_UNITY_BATCH 8 CACHE STRING "Test files compiled together in one unity batch")
function(kzr_test_build_cost name)
  if(TARGET kzr_testsupport AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
    target_precompile_headers(${name} REUSE_FROM kzr_testsupport)
    # The system-header macros the header was made with (see tests/CMakeLists.txt).
    target_compile_definitions(${name} PRIVATE _DEFAULT_SOURCE _XOPEN_SOURCE=600)
  endif()
  if(KZR_TEST_UNITY_BATCH GREATER 1 AND name IN_LIST KZR_TESTS_WITH_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KZR_TEST_UNITY_BATCH})
    # In a batch every test file is an included file, for which GCC warns about fixtures in
    # anonymous namespaces as it would in a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# How CTest runs the test programs. A sanitizer process costs a fraction of a second of CPU to
# start (the program's static set-up and the sanitizers' own), which one process per case paid
# nearly a thousand times. So each program runs whole, or split into SHARDS parts by
# GoogleTest's sharding (every n-th case), each part one CTest test named <program> or
# <program>.<i>of<n>. GoogleTest prints every case it runs and names each failed one at the
# end; ctest --output-on-failure shows that output for a failed part, and a failed case fails
# its part. Each part writes its per-case results to <build>/test-results/<part>.xml, which
# ./scripts/run-tests counts. GTEST_FILTER='Suite.*' ./scripts/run-tests runs only matching
# cases. -DKZR_TEST_PER_CASE=ON registers every case as its own CTest test instead (one process
# per case, as slow as that is), for ctest -R on case names.
option(KZR_TEST_PER_CASE "Register every GoogleTest case as its own CTest test" OFF)
set(KZR_TEST_RESULTS_DIR ${PROJECT_BINARY_DIR}/test-results)

# kzr_test(<name> DIRS <dir>... DEPS <target>... [SHARDS <n>])
# One GoogleTest executable per area of tests, registered with CTest as described above.
function(kzr_test name)
  cmake_parse_arguments(A "" "SHARDS" "DIRS;DEPS" ${ARGN})
  if(NOT KZR_TESTS) # a fuzzing build has the test support, not the test programs
    return()
  endif()
  set(srcs)
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} kzr_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  kzr_test_build_cost(${name})
  # GCC 12 at -O2 and above reports out-of-bounds copies inside std::string's inlined code
  # for string concatenations in test bodies that are in bounds (-Wstringop-overflow,
  # -Warray-bounds, -Wrestrict, -Wstringop-overread in char_traits.h, 18 places). Off for the test
  # programs' optimised builds only; the sanitizer builds check the same code at run time.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow;-Wno-array-bounds;-Wno-restrict;-Wno-stringop-overread>")
  endif()
  if(KZR_TEST_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                         PROPERTIES ENVIRONMENT "KZR_BIN_DIR=${PROJECT_BINARY_DIR}/bin")
    return()
  endif()
  set(n 1)
  if(A_SHARDS)
    set(n ${A_SHARDS})
  endif()
  math(EXPR last "${n} - 1")
  foreach(i RANGE ${last})
    if(n EQUAL 1)
      set(part ${name})
    else()
      math(EXPR k "${i} + 1")
      set(part ${name}.${k}of${n})
    endif()
    add_test(NAME ${part} COMMAND ${name} --gtest_output=xml:${KZR_TEST_RESULTS_DIR}/${part}.xml)
    # A part runs many cases one after another: its time limit is the sum of theirs.
    set_tests_properties(${part} PROPERTIES TIMEOUT 1500 ENVIRONMENT
      "KZR_BIN_DIR=${PROJECT_BINARY_DIR}/bin;GTEST_TOTAL_SHARDS=${n};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# kzr_link_whole(<target> <area>...): links every object of the areas (their static
# command tables and modules register themselves), plus their usage requirements.
function(kzr_link_whole target)
  set(files)
  foreach(a ${ARGN})
    list(APPEND files $<TARGET_FILE:${a}>)
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive ${ARGN})
  add_dependencies(${target} ${ARGN})
endfunction()
