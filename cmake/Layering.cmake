# The layers, which target belongs to which, and the tests that keep dependencies pointing down:
# on the link graph of every target in the tree (tests, benchmarks and fuzz targets too) and on
# the include lines of every source.

# Layers, lowest first. A target may link targets of its own layer and of lower ones.
set(PALVEXA_LAYERS core platform kit product tools)
set(PALVEXA_LAYER_FOLDERS core-library-rtls platform positioning-kit airport-framework tools)
# Folders whose targets serve only tests: production targets never link them.
set(PALVEXA_TEST_SUPPORT_FOLDERS testing tests bench fuzz)

# The layer of a target, by the top folder it is defined in ("build" for the root and cmake/,
# whose targets any layer may link), and whether it serves only tests.
function(palvexa_layer_of target out_layer out_test_support)
  get_target_property(folder ${target} SOURCE_DIR)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${folder}")
  string(REPLACE "/" ";" parts "${relative}")
  set(layer build)
  if(parts)
    list(GET parts 0 top)
    list(FIND PALVEXA_LAYER_FOLDERS "${top}" index)
    if(index GREATER -1)
      list(GET PALVEXA_LAYERS ${index} layer)
    endif()
  endif()
  set(test_support FALSE)
  foreach(part IN LISTS parts)
    if(part IN_LIST PALVEXA_TEST_SUPPORT_FOLDERS)
      set(test_support TRUE)
    endif()
  endforeach()
  set(${out_layer} ${layer} PARENT_SCOPE)
  set(${out_test_support} ${test_support} PARENT_SCOPE)
endfunction()

# Every target defined in the tree (not imported ones), whatever folder added it.
function(palvexa_all_targets out)
  set(result "")
  set(folders "${PROJECT_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND result ${targets})
    list(APPEND folders ${children})
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The direct link items of a target, with link-only wrappers, configuration conditions and the
# markers CMake adds for links made from other folders taken off, and aliases resolved.
function(palvexa_direct_links target out)
  get_target_property(type ${target} TYPE)
  set(items "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND items ${own})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND items ${interface})
  endif()
  set(result "")
  foreach(item IN LISTS items)
    if(item MATCHES "^::@")
      continue()
    endif()
    set(unwrapped "")
    while(NOT unwrapped STREQUAL item)
      set(unwrapped "${item}")
      if(item MATCHES "^\\$<(LINK_ONLY|BUILD_INTERFACE):(.*)>$")
        set(item "${CMAKE_MATCH_2}")
      elseif(item MATCHES "^\\$<\\$<[^>]*>:(.*)>$")
        set(item "${CMAKE_MATCH_1}")
      endif()
    endwhile()
    if(item STREQUAL "" OR item MATCHES "^\\$<INSTALL_INTERFACE:")
      continue()
    endif()
    if(TARGET "${item}")
      get_target_property(aliased "${item}" ALIASED_TARGET)
      if(aliased)
        set(item "${aliased}")
      endif()
    endif()
    list(APPEND result "${item}")
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the link graph as a CMake script of palvexa_node(<name> <layer> <test support>) and
# palvexa_link(<from> <to>) calls: every target of the tree, and every outside library they reach
# (imported targets with their own links, plain library names and paths).
function(palvexa_write_link_graph file)
  palvexa_all_targets(targets)
  set(text "# Generated at configure time: the link graph the layering check walks.\n")
  set(seen "")
  set(pending ${targets})
  while(pending)
    list(POP_FRONT pending node)
    if(node IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${node}")
    if(TARGET "${node}")
      get_target_property(imported "${node}" IMPORTED)
      if(imported)
        set(layer outside)
        set(test_support FALSE)
      else()
        palvexa_layer_of("${node}" layer test_support)
      endif()
      palvexa_direct_links("${node}" links)
    else()
      set(layer outside)
      set(test_support FALSE)
      set(links "")
    endif()
    string(APPEND text "palvexa_node([==[${node}]==] ${layer} ${test_support})\n")
    foreach(link IN LISTS links)
      string(APPEND text "palvexa_link([==[${node}]==] [==[${link}]==])\n")
      list(APPEND pending "${link}")
    endforeach()
  endwhile()
  file(WRITE "${file}" "${text}")
endfunction()

# Adds the layering tests; call once, after every layer has added its targets.
function(palvexa_add_layering_tests)
  set(graph "${PROJECT_BINARY_DIR}/layering/link-graph.cmake")
  palvexa_write_link_graph("${graph}")
  set(checks "${PROJECT_SOURCE_DIR}/cmake/layering")
  add_test(NAME layering.link_graph_points_down
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${graph} -P "${checks}/CheckLinkGraph.cmake")
  add_test(NAME layering.link_check_finds_each_kind_of_fault
    COMMAND ${CMAKE_COMMAND} -DGRAPH=${checks}/faulty-link-graph.cmake
      -DEXPECTED=${checks}/faulty-link-graph.expected -P "${checks}/CheckLinkGraph.cmake")

  get_target_property(public_headers positioning_kit PALVEXA_PUBLIC_HEADER_NAMES)
  # The cycles between the product's areas known today are listed, to be taken out as they go; any
  # other cycle fails the check.
  add_test(NAME layering.includes_point_down
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DPUBLIC_HEADERS=${public_headers}"
      -DKNOWN_CYCLES=${checks}/known-area-cycles.txt -P "${checks}/CheckIncludes.cmake")
  add_test(NAME layering.include_check_finds_each_kind_of_fault
    COMMAND ${CMAKE_COMMAND} -DROOT=${checks}/faulty-includes "-DPUBLIC_HEADERS=Model/OBNPoint.h"
      -DEXPECTED=${checks}/faulty-includes.expected -P "${checks}/CheckIncludes.cmake")
  add_test(NAME layering.include_check_accepts_only_the_known_cycles
    COMMAND ${CMAKE_COMMAND} -DROOT=${checks}/faulty-includes "-DPUBLIC_HEADERS=Model/OBNPoint.h"
      -DKNOWN_CYCLES=${checks}/faulty-includes.known-cycles -DEXPECTED=${checks}/faulty-includes.with-known.expected
      -P "${checks}/CheckIncludes.cmake")

  # Screens get their collaborators from whoever opens them; the places that still reach a
  # process-wide object are listed, to be taken out as they go.
  add_test(NAME layering.screens_reach_no_process_objects
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DKNOWN=${checks}/known-screen-singletons.txt
      -P "${checks}/CheckScreenSingletons.cmake")
  add_test(NAME layering.screen_singleton_check_finds_each_kind_of_fault
    COMMAND ${CMAKE_COMMAND} -DROOT=${checks}/faulty-singletons -DKNOWN=${checks}/faulty-singletons.known
      -DEXPECTED=${checks}/faulty-singletons.expected -P "${checks}/CheckScreenSingletons.cmake")

  # The calibration messages are the kit's alone: no core library carries them.
  foreach(core_target rtls_engine rtls_inertial)
    add_test(NAME layering.${core_target}_has_no_calibration_messages
      COMMAND sh -c "! nm -C '$<TARGET_FILE:${core_target}>' | grep -q 'rtls::calibration'")
  endforeach()
endfunction()
