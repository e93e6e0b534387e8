# Helpers every module's CMakeLists.txt uses. Sources are globbed per folder so that a new file needs
# no edit here; a folder's CMakeLists.txt says only what it builds and what it links.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

set(QX_ROOT ${PROJECT_SOURCE_DIR})
# What the build makes for the client to read (the sound set, generated pictures), laid out like
# resources/: the file layer looks here after the resource root.
set(QX_GENERATED_RESOURCES ${PROJECT_BINARY_DIR}/generated/resources)
set(QX_INCLUDE_DIRS ${QX_ROOT} ${QX_ROOT}/platform ${QX_ROOT}/src)

set(QX_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
if(QX_WERROR)
  list(APPEND QX_WARNINGS -Werror)
endif()

if(QX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g -O1)
  add_link_options(-fsanitize=address,undefined)
elseif(QX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(_qx_common target)
  target_include_directories(${target} PUBLIC ${QX_INCLUDE_DIRS})
  target_compile_options(${target} PRIVATE ${QX_WARNINGS})
endfunction()

# qx_library(NAME [RECURSE] [DIRS d...] [DEPS ...] [PRIVATE_DEPS ...])
# Globs *.cpp/*.c of the current folder (and DIRS, relative to it); RECURSE takes subfolders too.
function(qx_library name)
  cmake_parse_arguments(A "RECURSE" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(d IN LISTS A_DIRS)
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${d})
  endforeach()
  set(srcs)
  foreach(d IN LISTS dirs)
    if(A_RECURSE)
      file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    else()
      file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    endif()
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    _qx_common(${name})
    if(QX_FUZZ)
      # The fuzz build compiles only what its targets link.
      set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QX_INCLUDE_DIRS})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# qx_executable(NAME SOURCES f... [DEPS ...]): a program in build/<preset>/bin (not in the fuzz build).
function(qx_executable name)
  if(QX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _qx_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} Threads::Threads)
endfunction()

# qx_test(NAME [DEPS ...]): one GoogleTest program from the current folder's *.cpp.
function(qx_test name)
  if(QX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  _qx_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${QX_ROOT})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QX_RESOURCES=${QX_ROOT}/resources;QX_GENERATED_RESOURCES=${QX_GENERATED_RESOURCES};SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# qx_bench(NAME SOURCES f... [DEPS ...]): one Google Benchmark program.
function(qx_bench name)
  if(QX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  _qx_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()

# qx_fuzz(NAME SOURCE f [DEPS ...]): a libFuzzer target, run as a test over fuzz/corpus/NAME.
function(qx_fuzz name)
  if(NOT QX_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "SOURCE" "DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCE})
  _qx_common(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set(corpus ${QX_ROOT}/fuzz/corpus/${name})
  file(MAKE_DIRECTORY ${corpus})
  # libFuzzer writes new inputs into its first folder: a scratch one, so a test run never writes into
  # the source tree.
  set(scratch ${PROJECT_BINARY_DIR}/fuzz-scratch/${name})
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      $<TARGET_FILE:${name}> -runs=${QX_FUZZ_RUNS} -max_len=20000 -rss_limit_mb=2048 ${scratch} ${corpus})
endfunction()
