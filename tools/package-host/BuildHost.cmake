# Installs the build tree into PREFIX, then configures, builds and runs the host project against it.
# Usage: cmake -DBUILD_DIR=<tree build> -DPREFIX=<folder> -DHOST_BUILD_DIR=<folder> -DGENERATOR=<name>
#              -DCOMPILER=<c++> [-DLAUNCHER=<ccache>] [-DSANITIZE_FLAGS=<flags>] -P BuildHost.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/RunCommand.cmake")

file(REMOVE_RECURSE "${PREFIX}")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")

# The package carries no test support: no library or header of a test-support folder.
file(STRINGS "${BUILD_DIR}/package/test-support-files.txt" test_support_files)
file(GLOB_RECURSE installed_files RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed_files)
set(test_support_installed "")
foreach(file IN LISTS installed_files)
  get_filename_component(name "${file}" NAME)
  if(name IN_LIST test_support_files OR file MATCHES "(^|/)(testing|tests|bench|fuzz)/")
    list(APPEND test_support_installed "${file}")
  endif()
endforeach()
foreach(file IN LISTS installed_files)
  message(STATUS "installed: ${file}")
endforeach()
if(test_support_installed)
  list(JOIN test_support_installed "\n  " listed)
  message(FATAL_ERROR "The package installs test support:\n  ${listed}")
endif()
# The package holds the product's bundle: the texts of each language and the images it lists.
set(bundle "share/palvexa/com.talvimo.Palvexa")
foreach(file es.mo en.mo eu.mo gl.mo images.txt pp_65-mk@3x.png)
  if(NOT "${bundle}/${file}" IN_LIST installed_files)
    message(FATAL_ERROR "The package lacks ${bundle}/${file}")
  endif()
endforeach()
run(${CMAKE_COMMAND} -S "${CMAKE_CURRENT_LIST_DIR}/host" -B "${HOST_BUILD_DIR}" -G "${GENERATOR}"
  "-DCMAKE_PREFIX_PATH=${PREFIX}" "-DCMAKE_CXX_COMPILER=${COMPILER}" "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}"
  "-DCMAKE_CXX_FLAGS=${SANITIZE_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${SANITIZE_FLAGS}" -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build "${HOST_BUILD_DIR}")
# The app's own files (the module's store) under the host's build folder, not the user's home.
set(ENV{PALVEXA_APP_ROOT} "${HOST_BUILD_DIR}/app-files")
run("${HOST_BUILD_DIR}/palvexa-host")
