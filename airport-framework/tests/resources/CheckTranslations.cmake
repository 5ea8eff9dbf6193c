# Every key the product looks up has a translation in each language's PO file, and no entry of those
# files is untranslated or fuzzy.
# Usage: cmake -DPRODUCT_DIR=<airport-framework> -DWORK_DIR=<scratch folder> -DLANGUAGES=<es;en;...> -P CheckTranslations.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WORK_DIR}")
set(TEMPLATE "${WORK_DIR}/keys.pot")
include("${PRODUCT_DIR}/Resources/texts/ExtractTextKeys.cmake")
file(STRINGS "${TEMPLATE}" key_lines REGEX "^msgid ")
list(LENGTH key_lines key_count)
if(key_count LESS 100)
  message(FATAL_ERROR "only ${key_count} keys extracted: the keywords no longer match the lookups")
endif()

find_program(MSGCMP msgcmp REQUIRED)
find_program(MSGFMT msgfmt REQUIRED)
set(faults "")
foreach(language IN LISTS LANGUAGES)
  set(po "${PRODUCT_DIR}/Resources/texts/${language}.po")
  # msgcmp counts a key whose entry is untranslated or fuzzy as missing.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${MSGCMP} "${po}" "${TEMPLATE}"
    RESULT_VARIABLE missing ERROR_VARIABLE missing_text)
  if(missing)
    string(APPEND faults "${language}: keys without a translation:\n${missing_text}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${MSGFMT} --check --statistics -o /dev/null "${po}"
    RESULT_VARIABLE invalid ERROR_VARIABLE statistics OUTPUT_VARIABLE statistics_out)
  string(APPEND statistics "${statistics_out}")
  if(invalid OR statistics MATCHES "untranslated|fuzzy")
    string(APPEND faults "${language}: ${statistics}\n")
  endif()
  message(STATUS "${language}: ${statistics}")
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "${key_count} keys, translated in: ${LANGUAGES}")
