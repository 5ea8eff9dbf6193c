# Project-wide compile settings and the helpers every layer uses to add code, tests and benchmarks.

# Linked privately by each target; installed with the libraries, where it carries nothing.
add_library(palvexa_warnings INTERFACE)
target_compile_options(palvexa_warnings INTERFACE
  $<BUILD_INTERFACE:-Wall> $<BUILD_INTERFACE:-Wextra> $<BUILD_INTERFACE:-Wno-unused-parameter>)

if(PALVEXA_SANITIZE)
  # float-cast-overflow (a non-finite or too large value converted to an integer) is not part of
  # GCC's "undefined" set.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# palvexa_quiet_gcc_false_positive(<target> <warning> <file>...): turns one GCC warning off for these
# files of the target only, where GCC reports a fault in inlined standard-library code that the
# calls in them cannot cause. Every call says which pattern and why it is sound.
function(palvexa_quiet_gcc_false_positive target warning)
  set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
    $<$<CXX_COMPILER_ID:GNU>:-Wno-${warning}>)
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, in name order,
# so a new area joins its layer without touching the layer's file.
function(palvexa_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# palvexa_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable, each case a CTest test,
# and the whole program once more in one process, in shuffled order (<name>.shuffled), so a test
# that leans on what an earlier one left behind fails. GoogleTest prints the seed it shuffles with;
# GTEST_RANDOM_SEED=<seed> repeats that order (0 or unset: a new seed from the clock).
# Its main is GoogleTest's, or the layer's own when the layer's folder sets PALVEXA_TEST_MAIN.
# Both runs write at once, so each test process writes under folders of its own
# (platform/testing/TestOutputs.h); the program joins the check of that (palvexa_add_outputs_check).
function(palvexa_add_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  set(main GTest::gtest_main)
  if(PALVEXA_TEST_MAIN)
    set(main ${PALVEXA_TEST_MAIN})
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest GTest::gmock ${main} palvexa_warnings)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "PALVEXA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "PALVEXA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY PALVEXA_TEST_PROGRAMS "${name} $<TARGET_FILE:${name}> ${CMAKE_CURRENT_BINARY_DIR}")
endfunction()

# A test that runs every test program whole with its outputs redirected and fails on a file written
# elsewhere, or a temporary name written again by a second run: a fixed path that a test case's
# process and its program's shuffled run, or two programs, would write at once. It runs alone, so
# no other test's files are counted.
function(palvexa_add_outputs_check)
  get_property(programs GLOBAL PROPERTY PALVEXA_TEST_PROGRAMS)
  list(JOIN programs "\n" lines)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/test-programs.txt" CONTENT "${lines}\n")
  add_test(NAME test_outputs.no_fixed_paths_across_runs
    COMMAND "${PROJECT_SOURCE_DIR}/platform/testing/tests/outputs_apart.sh" "${CMAKE_BINARY_DIR}"
      "${CMAKE_BINARY_DIR}/test-programs.txt")
  set_tests_properties(test_outputs.no_fixed_paths_across_runs PROPERTIES RUN_SERIAL TRUE
    ENVIRONMENT "PALVEXA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# palvexa_add_benchmark(<name> SOURCES ... LIBS ...): one Google Benchmark executable (not a test).
function(palvexa_add_benchmark name)
  if(NOT PALVEXA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} benchmark::benchmark benchmark::benchmark_main palvexa_warnings)
endfunction()

# palvexa_add_fuzz_target(<name> SOURCES ... LIBS ... RUNS <n>): a fuzz target on our own driver
# (rtls_fuzz_driver), seeded also with the files of corpus/<name>/ beside it. Only the sanitizer
# build has them: there a run of <n> mutations is a test, and scripts/fuzz runs each target for
# longer from the list this adds it to.
function(palvexa_add_fuzz_target name)
  cmake_parse_arguments(arg "" "RUNS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE rtls_fuzz_driver ${arg_LIBS} palvexa_warnings)
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}")
  add_test(NAME ${name} COMMAND ${name} --runs ${arg_RUNS} --seed 1 --corpus "${corpus}"
    --artifacts "${CMAKE_BINARY_DIR}/fuzz-artifacts")
  set_property(GLOBAL APPEND PROPERTY PALVEXA_FUZZ_TARGETS "${name} $<TARGET_FILE:${name}> ${corpus}")
endfunction()

# Writes <build>/fuzz-targets.txt, one "<name> <executable> <corpus folder>" line per fuzz target.
function(palvexa_write_fuzz_target_list)
  get_property(targets GLOBAL PROPERTY PALVEXA_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/fuzz-targets.txt" CONTENT "${lines}\n")
endfunction()
