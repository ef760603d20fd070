# Which of the three builds this tree is, and the helpers every folder uses.
#   ZELK_NATIVE  the machine's own compiler: portable cores, unit tests, benchmarks
#   ZELK_WIN64   MinGW x86_64: everything, run under wine64; the Windows benchmarks
#   ZELK_WIN32   MinGW i686: the product, checked statically and run under the 32-bit Wine, natively
#                or on an emulated CPU as the machine allows (scripts/wine32-kit.sh)
#   ZELK_WINE    either Windows tree: its test programs run under Wine. Guard Windows tests with
#                this, not with ZELK_WIN64, so that they run on the shipped i686 binaries too.
set(ZELK_NATIVE OFF)
set(ZELK_WIN64 OFF)
set(ZELK_WIN32 OFF)
set(ZELK_WINE OFF)
if(WIN32)
  set(ZELK_WINE ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(ZELK_WIN64 ON)
  else()
    set(ZELK_WIN32 ON)
  endif()
else()
  set(ZELK_NATIVE ON)
endif()

set(ZELK_TOOLS_DIR ${PROJECT_SOURCE_DIR}/scripts)
# One Wine prefix per build tree, made once and reused by every Windows test.
set(ZELK_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
# The runner's option for this tree's kind of programs.
set(ZELK_WINE_KIND_OPTION)
if(ZELK_WIN32)
  set(ZELK_WINE_KIND_OPTION --i686)
endif()

# Every header is included by its path from the top of the tree: "keyer/morvik_api.h".
include_directories(${PROJECT_SOURCE_DIR})

add_compile_options(-Wall -Wextra -Werror)

# ZELK_SANITIZE=thread or undefined: a native tree whose every target is built with that sanitizer
# (scripts/test.sh makes build/tsan for the keyer's threads and build/ubsan for the portable cores).
set(ZELK_SANITIZE "" CACHE STRING "native only: thread or undefined")
if(ZELK_SANITIZE)
  if(NOT ZELK_NATIVE)
    message(FATAL_ERROR "ZELK_SANITIZE is for the native tree")
  endif()
  add_compile_options(-fsanitize=${ZELK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZELK_SANITIZE})
endif()
if(WIN32)
  # The operator copies three files: no MinGW runtime DLL may be needed beside them.
  add_link_options(-static -static-libgcc -static-libstdc++)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

# GoogleTest: Debian's package natively, built from its sources for MinGW.
if(ZELK_NATIVE)
  find_package(GTest REQUIRED)
  set(ZELK_GTEST_MAIN GTest::gtest_main GTest::gmock)
else()
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(ZELK_GTEST_MAIN gtest_main gmock)
endif()

# zelk_add_unit_test(name SOURCES... LIBS...)
# A GoogleTest suite of portable code: run natively, and under Wine in both Windows trees.
function(zelk_add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${ZELK_GTEST_MAIN})
  if(ZELK_NATIVE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS unit)
  else()
    zelk_add_wine_test(${name} ${name} LABEL unit)
  endif()
endfunction()

# zelk_add_wine_test(test_name target [LABEL label] [ARGS ...] [WORKING_DIRECTORY dir] [TIMEOUT s])
# Runs a Windows program of this tree under Wine through the project's runner: wine64 in the win64
# tree, the 32-bit Wine in the win32 tree (label i686 added there). The i686 benchmarks (label bench)
# are run by scripts/bench.sh only where the 32-bit code runs natively: figures of an emulated CPU are
# not the product's.
function(zelk_add_wine_test test_name target)
  cmake_parse_arguments(ARG "" "LABEL;WORKING_DIRECTORY;TIMEOUT" "ARGS" ${ARGN})
  if(NOT ZELK_WINE)
    return()
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL wine)
  endif()
  if(ZELK_WIN32)
    set(ARG_LABEL "${ARG_LABEL};i686")
  endif()
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${test_name}
           COMMAND ${ZELK_TOOLS_DIR}/wine-run.sh ${ZELK_WINE_KIND_OPTION} ${ZELK_WINEPREFIX} $<TARGET_FILE:${target}>
                   ${ARG_ARGS}
           WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  set_tests_properties(${test_name} PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
                       FIXTURES_REQUIRED wine_session RESOURCE_LOCK wine)
endfunction()

# zelk_add_bench(name SOURCES... LIBS...)
# A native benchmark: prints figures, run by scripts/bench.sh (label bench), never timed as a test.
function(zelk_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ZELK_NATIVE)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS bench)
endfunction()

# zelk_add_fuzz_test(name SOURCES... LIBS...)
# A bounded random-input test, built natively with AddressSanitizer and UBSan: any report fails it.
# The code under test is compiled into it from source so that it is instrumented too.
function(zelk_add_fuzz_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT ZELK_NATIVE)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${ARG_INCLUDES})
  target_compile_options(${name} PRIVATE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${ZELK_GTEST_MAIN})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1")
endfunction()
