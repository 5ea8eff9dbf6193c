# Checks the include lines of every source of the layers:
#   - no layer includes by path from a higher layer's folder (core < platform < kit < product < tools);
#   - the core and the platform include no kit header (OBN..., WKR...);
#   - above the core, only the core's public headers: those at the top of engine/ and inertial/;
#   - the core libraries' sources include no calibration messages, which are the kit's alone;
#   - the product includes of the kit only its public headers (PUBLIC_HEADERS, as included).
# Usage: cmake -DROOT=<source tree> "-DPUBLIC_HEADERS=<list>" [-DEXPECTED=<file of faults>] -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/ReportFaults.cmake")

set(folders core-library-rtls platform positioning-kit airport-framework tools)
set(kit_header "(^|/)(OBN|WKR)[A-Za-z0-9_]*\\.h$")
set(core_internal "^(engine|inertial)/[^/]+/")

set(faults "")
set(index 0)
foreach(folder IN LISTS folders)
  # Paths of the layers above this one.
  list(SUBLIST folders ${index} -1 above)
  list(POP_FRONT above)
  math(EXPR index "${index} + 1")
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp"
    "${ROOT}/${folder}/*.cc")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" included "${line}")
      foreach(higher IN LISTS above)
        if(included MATCHES "^${higher}/")
          list(APPEND faults "${name}: includes ${included} from a higher layer")
        endif()
      endforeach()
      if(folder MATCHES "^(core-library-rtls|platform)$" AND included MATCHES "${kit_header}")
        list(APPEND faults "${name}: includes the kit header ${included}")
      endif()
      if(NOT folder STREQUAL "core-library-rtls" AND included MATCHES "${core_internal}")
        list(APPEND faults "${name}: includes ${included}, internal to the core")
      endif()
      if(name MATCHES "^core-library-rtls/src/" AND included MATCHES "(^|/)Calibrations\\.pb\\.h$")
        list(APPEND faults "${name}: includes the kit's calibration messages")
      endif()
      if(folder STREQUAL "airport-framework" AND EXISTS "${ROOT}/positioning-kit/${included}"
         AND NOT included IN_LIST PUBLIC_HEADERS)
        list(APPEND faults "${name}: includes ${included}, which is not one of the kit's public headers")
      endif()
    endforeach()
  endforeach()
endforeach()
palvexa_report_faults("${faults}" "Include lines that break the layering" "Every include line points down")
