# What keeps a build of the whole tree short: the compiler cache, the mold
# linker, precompiled headers and unity translation units. Each has its
# option, so a fault can be told apart from the code by switching it off.

option(KORDA_CCACHE "Compile through ccache when it is installed" ON)
option(KORDA_MOLD "Link with mold when it is installed" ON)
option(KORDA_PCH "Precompile the Qt, standard-library and GoogleTest headers" ON)
option(KORDA_UNITY "Compile the files of a folder in unity batches" ON)
set(KORDA_UNITY_BATCH 8 CACHE STRING "Files of one folder compiled as one unity translation unit")
option(KORDA_LINE_TABLES "Debug and RelWithDebInfo trees carry line tables only (-g1)" ON)

# No folder generates a header that another folder's moc reads, so a
# target's moc need not wait for the libraries it links to be built, nor a
# static library's objects for the libraries it merely passes on.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

if(KORDA_CCACHE)
  find_program(KORDA_CCACHE_PROGRAM ccache)
  if(KORDA_CCACHE_PROGRAM)
    # Paths relative to the checkout and no working directory in the key:
    # a clone in another folder finds what this machine compiled already.
    # The precompiled header is rebuilt by every tree, so its time stamp
    # and defines may not take part in the key either.
    set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${KORDA_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()

# QTest names each test program's source and build folders in definitions,
# as absolute paths, for its own main and data lookup; the cases here run
# under GoogleTest and use neither. The paths would put the clone's folder
# into every test file's cache key, so the definitions are left out.
if(TARGET Qt6::Test)
  get_target_property(qttest_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
  list(FILTER qttest_definitions EXCLUDE REGEX "^QT_TESTCASE_")
  set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qttest_definitions}")
endif()

# Line tables are what a sanitizer's report or a crash's backtrace needs to
# name file and line; the types and locals of full debug information make a
# fifth of the sanitizer tree's compile time and more than half of the
# release tree's. Switch it off to inspect variables in a debugger.
if(KORDA_LINE_TABLES)
  add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-g1>)
endif()

set(KORDA_LINKS_WITH_MOLD OFF)
if(KORDA_MOLD)
  find_program(KORDA_MOLD_PROGRAM mold)
  if(KORDA_MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
    set(KORDA_LINKS_WITH_MOLD ON)
  endif()
endif()

# A program whose symbols the module it loads shares. It links with the
# system linker: mold takes archive members that ld.bfd leaves out, and a
# member the module holds too puts a second copy of its globals in the
# program, which the address sanitizer stops on (odr-violation) as soon as
# the module is loaded.
function(korda_exporting_program target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  if(KORDA_LINKS_WITH_MOLD)
    target_link_options(${target} PRIVATE -fuse-ld=bfd)
  endif()
endfunction()

# The shared precompiled header: parsing the Qt headers is most of what a
# file's compile costs (measured on a module file of the sanitizer tree: 4.5
# of its 9.9 s, 1.4 s with the header loaded instead), and a unity batch
# loads it once for all its files.
# With it, every target compiles against the same Qt modules, since the
# compiler refuses a header built with other defines. It is built once for
# libraries (position-independent code) and once for programs (position-
# independent executables), the code model it must match. The headers are
# named in angle brackets through cmake/pch, so the generated wrapper holds
# no absolute path and two clones share the cache.
add_library(korda_qt INTERFACE)
if(KORDA_PCH)
  target_link_libraries(korda_qt INTERFACE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport
    Qt6::SerialPort)
  target_include_directories(korda_qt INTERFACE ${PROJECT_SOURCE_DIR}/cmake/pch)
  file(WRITE ${CMAKE_BINARY_DIR}/korda_pch_anchor.cpp "// Builds the precompiled header.\n")
  add_library(korda_pch_lib STATIC ${CMAKE_BINARY_DIR}/korda_pch_anchor.cpp)
  target_link_libraries(korda_pch_lib PRIVATE korda_options)
  target_precompile_headers(korda_pch_lib PRIVATE <korda_pch.h>)
  if(KORDA_TESTS)
    file(WRITE ${CMAKE_BINARY_DIR}/korda_pch_main.cpp "int main() { return 0; }\n")
    add_executable(korda_pch_test ${CMAKE_BINARY_DIR}/korda_pch_main.cpp)
    target_link_libraries(korda_pch_test PRIVATE korda_options GTest::gtest GTest::gmock)
    target_precompile_headers(korda_pch_test PRIVATE <korda_test_pch.h>)
  endif()
endif()

# korda_speed_up(TARGET KIND): KIND is LIB or TEST; gives the target the
# shared precompiled header and its unity batches.
function(korda_speed_up target kind)
  if(KORDA_PCH)
    if(kind STREQUAL "TEST")
      target_precompile_headers(${target} REUSE_FROM korda_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM korda_pch_lib)
    endif()
  endif()
  if(KORDA_UNITY)
    korda_unity_batches(${target})
  endif()
endfunction()

# Batches of at most KORDA_UNITY_BATCH files, each from one folder, so that
# a change rebuilds a few neighbours and not a whole library. The batch files
# are written here rather than by CMake's UNITY_BUILD: CMake 3.25 writes
# absolute include paths into its batches, so a clone in another folder would
# find none of them in the compiler cache. Ours name each file by its path
# relative to the batch, which is the same in every clone.
function(korda_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batch_dir ${binary_dir}/unity/${target})
  set(batches "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${KORDA_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set(name ${key}_${batch})
    if(NOT DEFINED files_${name})
      list(APPEND batches ${name})
    endif()
    list(APPEND files_${name} ${source})
  endforeach()
  foreach(name ${batches})
    list(LENGTH files_${name} n)
    if(n LESS 2)
      continue()
    endif()
    set(text "// Unity batch of ${target}, written by cmake/Speed.cmake.\n")
    foreach(source ${files_${name}})
      file(RELATIVE_PATH rel ${batch_dir} ${source})
      string(APPEND text "#include \"${rel}\"\n")
    endforeach()
    set(batch_file ${batch_dir}/${name}.cpp)
    # Rewritten only when its text changes, so a new configure rebuilds nothing.
    file(CONFIGURE OUTPUT ${batch_file} CONTENT "${text}" @ONLY)
    set_source_files_properties(${files_${name}} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_sources(${target} PRIVATE ${batch_file})
  endforeach()
  # A batch includes its files, so GCC takes a test file's fixture class for
  # a header's and warns of its members from the file's anonymous namespace:
  # a fault only for a header that several translation units include, and a
  # batch includes each file once.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
