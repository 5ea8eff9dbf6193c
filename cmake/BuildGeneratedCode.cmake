# Configures the tree in a scratch folder with CMake's default generator (whatever the main build
# uses) and builds the targets whose sources protoc generates: every generator must find their
# output folders made.
# Usage: cmake -DSOURCE_DIR=<tree> -DSCRATCH_DIR=<folder> "-DTARGETS=<target>;..." -P BuildGeneratedCode.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/RunCommand.cmake")

unset(ENV{CMAKE_GENERATOR})
file(REMOVE_RECURSE "${SCRATCH_DIR}")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${SCRATCH_DIR}" -DCMAKE_BUILD_TYPE=Release -DPALVEXA_BENCHMARKS=OFF)
run(${CMAKE_COMMAND} --build "${SCRATCH_DIR}" --target ${TARGETS})
