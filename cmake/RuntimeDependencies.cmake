# The outside libraries that the installed libraries link, found once for the tree (Dependencies.cmake)
# and again by the installed package for a host (PalvexaConfig.cmake), through palvexa_find_package.
palvexa_find_package(Threads)
palvexa_find_package(Protobuf)
palvexa_find_package(nlohmann_json 3)
palvexa_find_package(Eigen3 3.3 NO_MODULE)
palvexa_find_package(CURL)
palvexa_find_package(OpenSSL)
palvexa_find_package(SQLite3)
palvexa_find_package(ICU COMPONENTS uc i18n)
palvexa_find_package(Boost 1.74)
palvexa_find_package(ZLIB)
palvexa_find_package(PkgConfig)
if(NOT TARGET PkgConfig::MINIZIP)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
endif()

# libsvm ships no CMake package.
if(NOT TARGET libsvm::libsvm)
  find_path(LIBSVM_INCLUDE_DIR svm.h PATH_SUFFIXES libsvm REQUIRED)
  find_library(LIBSVM_LIBRARY svm REQUIRED)
  add_library(libsvm::libsvm UNKNOWN IMPORTED)
  set_target_properties(libsvm::libsvm PROPERTIES
    IMPORTED_LOCATION "${LIBSVM_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${LIBSVM_INCLUDE_DIR}")
endif()
