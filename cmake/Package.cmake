# Public headers and the installed CMake package: `cmake --install` puts the libraries of the core,
# the platform, the kit and the product with their public headers under a prefix, and a host links
# them with find_package(Palvexa) and the imported targets Palvexa::<export name>.

include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(PALVEXA_INSTALL_INCLUDE_DIR "${CMAKE_INSTALL_INCLUDEDIR}/palvexa")
set(PALVEXA_INSTALL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Palvexa")
# The framework's bundle of texts and images (airport-framework/Resources).
set(PALVEXA_INSTALL_BUNDLE_DIR "${CMAKE_INSTALL_DATADIR}/palvexa/com.talvimo.Palvexa")

# palvexa_public_headers(<target> BASE_DIR <folder> HEADERS <header>...): names the headers that
# layers above and hosts may include, as paths below BASE_DIR, which is how they are included.
# Only these are installed; the product's include check allows only the kit's.
function(palvexa_public_headers target)
  cmake_parse_arguments(arg "" "BASE_DIR" "HEADERS" ${ARGN})
  foreach(header IN LISTS arg_HEADERS)
    set_property(TARGET ${target} APPEND PROPERTY PALVEXA_PUBLIC_HEADERS "${arg_BASE_DIR}/${header}")
    set_property(TARGET ${target} APPEND PROPERTY PALVEXA_PUBLIC_HEADER_NAMES "${header}")
  endforeach()
endfunction()

# Installs every library of the core, the platform, the kit and the product that is not test support,
# with its public headers (a platform area's are all the headers at the top of its folder: the
# stand-ins are the platform's interface), and the package files. Call once, after every layer.
function(palvexa_install_package)
  palvexa_all_targets(targets)
  set(installed "")
  set(test_support_files "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC|SHARED|INTERFACE)_LIBRARY$")
      continue()
    endif()
    palvexa_layer_of(${target} layer test_support)
    if(test_support AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND test_support_files "$<TARGET_FILE_NAME:${target}>")
    endif()
    if(test_support OR NOT layer MATCHES "^(build|core|platform|kit|product)$")
      continue()
    endif()
    list(APPEND installed ${target})

    # In the tree, targets see their folders; installed, the one include folder of the package.
    get_target_property(include_dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(include_dirs)
      set(wrapped "")
      foreach(dir IN LISTS include_dirs)
        if(dir MATCHES "^\\$<")
          list(APPEND wrapped "${dir}")
        else()
          list(APPEND wrapped "$<BUILD_INTERFACE:${dir}>")
        endif()
      endforeach()
      list(APPEND wrapped "$<INSTALL_INTERFACE:${PALVEXA_INSTALL_INCLUDE_DIR}>")
      set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${wrapped}")
    endif()

    get_target_property(headers ${target} PALVEXA_PUBLIC_HEADERS)
    get_target_property(names ${target} PALVEXA_PUBLIC_HEADER_NAMES)
    if(NOT headers AND layer STREQUAL "platform")
      get_target_property(folder ${target} SOURCE_DIR)
      file(GLOB headers "${folder}/*.h")
      set(names "")
      foreach(header IN LISTS headers)
        file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${header}")
        list(APPEND names "${name}")
      endforeach()
    endif()
    if(headers)
      foreach(header name IN ZIP_LISTS headers names)
        get_filename_component(subfolder "${name}" DIRECTORY)
        install(FILES "${header}" DESTINATION "${PALVEXA_INSTALL_INCLUDE_DIR}/${subfolder}")
      endforeach()
    endif()
  endforeach()

  # What the package test looks for among the installed files: the test-support libraries and
  # every header kept in a test-support folder.
  list(JOIN PALVEXA_TEST_SUPPORT_FOLDERS "|" test_support_folders)
  foreach(folder IN LISTS PALVEXA_LAYER_FOLDERS)
    file(GLOB_RECURSE headers "${PROJECT_SOURCE_DIR}/${folder}/*.h")
    foreach(header IN LISTS headers)
      if(header MATCHES "/(${test_support_folders})/")
        get_filename_component(name "${header}" NAME)
        list(APPEND test_support_files "${name}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES test_support_files)
  list(JOIN test_support_files "\n" lines)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/package/test-support-files.txt" CONTENT "${lines}\n")

  install(TARGETS ${installed} EXPORT PalvexaTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
  install(EXPORT PalvexaTargets NAMESPACE Palvexa:: DESTINATION "${PALVEXA_INSTALL_CMAKE_DIR}")
  configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/PalvexaConfig.cmake.in"
    "${PROJECT_BINARY_DIR}/package/PalvexaConfig.cmake" INSTALL_DESTINATION "${PALVEXA_INSTALL_CMAKE_DIR}"
    PATH_VARS PALVEXA_INSTALL_BUNDLE_DIR)
  write_basic_package_version_file("${PROJECT_BINARY_DIR}/package/PalvexaConfigVersion.cmake"
    VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMajorVersion)
  install(FILES "${PROJECT_BINARY_DIR}/package/PalvexaConfig.cmake"
    "${PROJECT_BINARY_DIR}/package/PalvexaConfigVersion.cmake"
    "${PROJECT_SOURCE_DIR}/cmake/RuntimeDependencies.cmake" DESTINATION "${PALVEXA_INSTALL_CMAKE_DIR}")
endfunction()
