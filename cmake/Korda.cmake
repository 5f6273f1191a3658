# Shared build rules: warnings as errors, the sanitizer switch, and the
# helpers every folder uses to declare its library, program or test suite.

add_library(korda_options INTERFACE)
target_compile_options(korda_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
target_compile_definitions(korda_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
target_link_libraries(korda_options INTERFACE korda_qt)
if(KORDA_SANITIZE)
  target_compile_options(korda_options INTERFACE
    -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow
    -fno-omit-frame-pointer)
  target_link_options(korda_options INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# The fuzz targets' build (clang only): every library is instrumented for
# libFuzzer's coverage, with the sanitizers.
if(KORDA_FUZZ)
  target_compile_options(korda_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-omit-frame-pointer)
  target_link_options(korda_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds DIR/*/ for every sub-folder of DIR that has a CMakeLists.txt, and DIR
# itself when it has one.
function(korda_add_subdirectories dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# korda_library(NAME [SHARED] [NO_UNITY] LIBS ...): a library of every
# .cpp/.h of the calling folder (recursively), public include root at the
# repository top. NO_UNITY keeps one object per file, for a library whose
# classes the host program takes a few of while the module it loads holds
# the whole library: a unity batch would bring a needed function's
# neighbours into the host and, through them, the library's meta-objects,
# a second copy of globals the module defines, which the address sanitizer
# stops on as soon as the module is loaded.
function(korda_library name)
  cmake_parse_arguments(ARG "SHARED;NO_UNITY" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(ARG_SHARED)
    add_library(${name} SHARED ${sources})
  else()
    add_library(${name} STATIC ${sources})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE korda_options)
  if(ARG_NO_UNITY)
    set_source_files_properties(${sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  korda_speed_up(${name} LIB)
endfunction()

# korda_test(NAME LIBS ...): one GoogleTest program of the calling folder's
# .cpp files. Qt runs offscreen. A process pays Qt, the schema and the demo
# rows before its first case, so with KORDA_TEST_PER_CASE off CTest runs the
# program in shards of about KORDA_TESTS_PER_PROCESS cases (GoogleTest's own
# sharding), enough to keep every core busy. KORDA_TEST_PER_CASE gives each
# case its own process again, to find a case that leaves state behind.
option(KORDA_TEST_PER_CASE "One CTest test per test case instead of per shard" OFF)
set(KORDA_TESTS_PER_PROCESS 12 CACHE STRING "Test cases a CTest shard runs in one process")
# CASES_PER_SHARD N gives a program whose cases each take long (they start
# programs of their own) smaller shards, so it does not hold the end of a run.
function(korda_test name)
  cmake_parse_arguments(ARG "" "CASES_PER_SHARD" "LIBS" ${ARGN})
  set(per_shard ${KORDA_TESTS_PER_PROCESS})
  if(ARG_CASES_PER_SHARD)
    set(per_shard ${ARG_CASES_PER_SHARD})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korda_test_main korda_options)
  korda_speed_up(${name} TEST)
  if(KORDA_TEST_PER_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  korda_count_test_cases(cases ${sources})
  math(EXPR shards "(${cases} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  math(EXPR cost "(${cases} + ${shards} - 1) / ${shards}")
  if(ARG_CASES_PER_SHARD)
    # Such a shard still takes longer than a full one of quick cases: it
    # starts first rather than last.
    math(EXPR cost "2 * ${KORDA_TESTS_PER_PROCESS}")
  endif()
  foreach(shard RANGE ${last})
    add_test(NAME ${name}/${shard} COMMAND ${name})
    set_tests_properties(${name}/${shard} PROPERTIES
      COST ${cost}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# The test cases the sources declare, counted from their macros; a
# parameterised case counts once, which is close enough to share the work.
function(korda_count_test_cases out)
  set(count 0)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH lines n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# korda_bench(NAME LIBS ...): one Google Benchmark program.
function(korda_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark korda_options)
endfunction()
