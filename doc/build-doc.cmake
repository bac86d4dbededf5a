# cmake -DDOXYGEN=... -DDOXYFILE=... -DOUTPUT=... -DPYTHON=... -DCHECKER=... -P build-doc.cmake
# Builds the HTML reference and fails, printing them, on any Doxygen warning
# or on a public class or free function without a doc comment.
file(REMOVE_RECURSE "${OUTPUT}/html" "${OUTPUT}/xml")
file(MAKE_DIRECTORY "${OUTPUT}")
file(WRITE "${OUTPUT}/warnings.log" "")
execute_process(COMMAND "${DOXYGEN}" "${DOXYFILE}" RESULT_VARIABLE result)
file(READ "${OUTPUT}/warnings.log" warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "Doxygen failed (exit ${result}):\n${warnings}")
endif()
execute_process(COMMAND "${PYTHON}" "${CHECKER}" "${OUTPUT}/xml" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Public API without a doc comment (see above)")
endif()
message(STATUS "API reference: ${OUTPUT}/html/index.html")
