# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

# cmake -DDOXYGEN=... -DDOXYFILE=... -DOUTPUT=... -DBUILD_DIR=... -DPYTHON=...
#       -DSOURCE_DIR=... [-DQT_INDEXES=a.index|b.index] -P build-doc.cmake
# Installs the public headers (the Devel and TestKitDevel components of BUILD_DIR) into
# OUTPUT/staging, so that the reference covers exactly what is installed,
# writes Qt's tag files from QT_INDEXES, then builds the HTML reference from
# them and fails, printing them, on any Doxygen warning (among them every
# public member without a doc comment) and on anything documented that no
# page shows (check-reference.py).
file(REMOVE_RECURSE "${OUTPUT}/html" "${OUTPUT}/xml" "${OUTPUT}/staging")
file(MAKE_DIRECTORY "${OUTPUT}")
foreach(component Devel TestKitDevel)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --component ${component}
                            --prefix "${OUTPUT}/staging"
        OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Installing the headers for the reference failed:\n${log}")
    endif()
endforeach()
if(QT_INDEXES)
    string(REPLACE "|" ";" QT_INDEXES "${QT_INDEXES}")
    execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/qt-tags.py" "${OUTPUT}/qt-tags" ${QT_INDEXES}
        ERROR_VARIABLE log RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Writing Qt's tag files failed:\n${log}")
    endif()
endif()
file(WRITE "${OUTPUT}/warnings.log" "")
execute_process(COMMAND "${DOXYGEN}" "${DOXYFILE}" RESULT_VARIABLE result)
file(READ "${OUTPUT}/warnings.log" warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "Doxygen failed (exit ${result}):\n${warnings}")
endif()
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/check-reference.py" "${OUTPUT}/xml" "${OUTPUT}/html"
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${log}")
endif()
message(STATUS "API reference: ${OUTPUT}/html/index.html")
