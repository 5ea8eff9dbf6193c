# Extracts the keys of the product's texts from its sources into a PO template, with xgettext and the
# product's lookup functions as keywords; a translator merges it into each language's PO file
# (msgmerge --update <language>.po <template>).
# Usage: cmake -DPRODUCT_DIR=<airport-framework folder> -DTEMPLATE=<output .pot> -P ExtractTextKeys.cmake
cmake_minimum_required(VERSION 3.25)

# localized and L look a key up; the others take a key (at the argument given) that they look up;
# textKey marks a key kept in a table or chosen among several.
set(keywords localized:1 L:1 flightText:1 verboseText:1 destinationSide:1 textKey:1 extendLabel:1
  connectorCell:2 headingLine:2 show:2)

file(GLOB_RECURSE sources RELATIVE "${PRODUCT_DIR}" "${PRODUCT_DIR}/*.cpp" "${PRODUCT_DIR}/*.h")
list(FILTER sources EXCLUDE REGEX "^(tests|testing|bench|fuzz|Resources)/")
list(SORT sources)
string(REPLACE ";" "\n" listed "${sources}")
file(WRITE "${TEMPLATE}.files" "${listed}\n")
set(options --from-code=UTF-8 --language=C++ --keyword= --sort-output --no-location)
foreach(keyword IN LISTS keywords)
  list(APPEND options "--keyword=${keyword}")
endforeach()
find_program(XGETTEXT xgettext REQUIRED)
# A UTF-8 locale, so keys outside ASCII come through whole.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8
    ${XGETTEXT} ${options} --directory=${PRODUCT_DIR} --files-from=${TEMPLATE}.files --output=${TEMPLATE}
  RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "xgettext failed: ${errors}")
endif()
