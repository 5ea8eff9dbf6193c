# Every outside library the project links, found once here.
macro(palvexa_find_package)
  find_package(${ARGV} REQUIRED)
endmacro()
include("${CMAKE_CURRENT_LIST_DIR}/RuntimeDependencies.cmake")

# Only tests, benchmarks and tools use these.
find_package(GTest REQUIRED)
if(PALVEXA_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()

# cpp-httplib: Debian keeps its definitions in a shared library beside the header. Only tests and tools use it.
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
find_library(HTTPLIB_LIBRARY cpp-httplib REQUIRED)
add_library(httplib::httplib UNKNOWN IMPORTED)
set_target_properties(httplib::httplib PROPERTIES
  IMPORTED_LOCATION "${HTTPLIB_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${HTTPLIB_INCLUDE_DIR}")
target_link_libraries(httplib::httplib INTERFACE Threads::Threads OpenSSL::SSL OpenSSL::Crypto)
# Debian's own Python, where python3-jwt checks the read-API login tokens in tests.
find_program(PALVEXA_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
