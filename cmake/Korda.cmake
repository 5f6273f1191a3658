# Shared build rules: warnings as errors, the sanitizer switch, and the
# helpers every folder uses to declare its library, program or test suite.

add_library(korda_options INTERFACE)
target_compile_options(korda_options INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
target_compile_definitions(korda_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_USE_QSTRINGBUILDER QT_NO_KEYWORDS)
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

# korda_library(NAME [SHARED] LIBS ...): a library of every .cpp/.h of the
# calling folder (recursively), public include root at the repository top.
function(korda_library name)
  cmake_parse_arguments(ARG "SHARED" "" "LIBS;EXCLUDE" ${ARGN})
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
endfunction()

# korda_test(NAME LIBS ...): one GoogleTest program of the calling folder's
# .cpp files; each test case becomes its own CTest test so the suite runs in
# parallel. Qt runs offscreen.
function(korda_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} korda_test_main korda_options)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# korda_bench(NAME LIBS ...): one Google Benchmark program.
function(korda_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark korda_options)
endfunction()
