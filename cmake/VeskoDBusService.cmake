# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

# vesko_install_dbus_service(<target> <bus-name> [COMPONENT <c>] [EXCLUDE_FROM_ALL])
# installs <target> into libexec/ and a D-Bus activation file for <bus-name>
# into share/dbus-1/services/. The file names the program by its installed
# path, so it is written at install time: `cmake --install --prefix P` and a
# configure-time CMAKE_INSTALL_PREFIX both end up in its Exec line (DESTDIR
# only moves where the file goes).
# The installed program finds the libraries it was linked with without
# LD_LIBRARY_PATH (see VeskoInstallRpath.cmake).
# The library's CMake package brings it: after find_package(TelepathyVesko)
# a connection manager installs itself with it.
include(GNUInstallDirs)
include("${CMAKE_CURRENT_LIST_DIR}/VeskoInstallRpath.cmake")

# The install() options that a helper's COMPONENT and EXCLUDE_FROM_ALL
# arguments (parsed with the prefix arg_) ask for, in `options`.
macro(_vesko_install_options)
    set(options)
    if(arg_COMPONENT)
        list(APPEND options COMPONENT ${arg_COMPONENT})
    endif()
    if(arg_EXCLUDE_FROM_ALL)
        list(APPEND options EXCLUDE_FROM_ALL)
    endif()
endmacro()

function(vesko_install_dbus_service target bus_name)
    # The install directories as the calling directory sees them: outside the
    # directory that included this file, GNUInstallDirs' derived variables
    # (CMAKE_INSTALL_DATADIR) are not set.
    include(GNUInstallDirs)
    cmake_parse_arguments(PARSE_ARGV 2 arg "EXCLUDE_FROM_ALL" "COMPONENT" "")
    _vesko_install_options()
    install(TARGETS ${target} RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}" ${options})
    vesko_set_install_rpath(${target} "${CMAKE_INSTALL_LIBEXECDIR}")

    set(VESKO_SERVICE_BUS_NAME "${bus_name}")
    set(VESKO_SERVICE_PROGRAM "$<TARGET_FILE_NAME:${target}>")
    set(VESKO_SERVICE_FILE "${CMAKE_CURRENT_BINARY_DIR}/installed/${bus_name}.service")
    set(script "${CMAKE_CURRENT_BINARY_DIR}/install-${bus_name}.service.cmake")
    get_property(template GLOBAL PROPERTY VESKO_DBUS_SERVICE_TEMPLATE)
    configure_file("${template}" "${script}.in" @ONLY)
    file(GENERATE OUTPUT "${script}" INPUT "${script}.in")
    install(SCRIPT "${script}" ${options})
endfunction()

# vesko_generate_manager_file(<target> <manager-name> [COMPONENT <c>] [EXCLUDE_FROM_ALL]
#                             [NO_INSTALL] [FROM <file>])
# writes <manager-name>.manager, the file from which account managers learn
# the connection manager's protocols without starting it, into
# share/telepathy/managers/ below the current binary directory (put that
# share/ in XDG_DATA_DIRS to run from the build tree), and installs it into
# share/telepathy/managers/. It is written at build time by running <target>
# with --write-manager-file (see Server::writeManagerFile()), so it cannot
# disagree with the program; the program must handle that switch. FROM
# takes a hand-written file instead, for a manager that does not, or for a
# program that cannot run where it is built. NO_INSTALL keeps the file in the
# build tree.
function(vesko_generate_manager_file target manager)
    include(GNUInstallDirs)
    cmake_parse_arguments(PARSE_ARGV 2 arg "EXCLUDE_FROM_ALL;NO_INSTALL" "COMPONENT;FROM" "")
    _vesko_install_options()
    set(file "${CMAKE_CURRENT_BINARY_DIR}/share/telepathy/managers/${manager}.manager")
    if(arg_FROM)
        get_filename_component(source "${arg_FROM}" ABSOLUTE)
        add_custom_command(OUTPUT "${file}"
            COMMAND "${CMAKE_COMMAND}" -E copy "${source}" "${file}"
            DEPENDS "${source}"
            COMMENT "Copying ${manager}.manager"
            VERBATIM)
    else()
        # The program only writes the file: it must not reach a session bus
        # of the build's environment.
        add_custom_command(OUTPUT "${file}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/share/telepathy/managers"
            COMMAND "${CMAKE_COMMAND}" -E env "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"
                    "$<TARGET_FILE:${target}>" --write-manager-file "${file}"
            DEPENDS ${target}
            COMMENT "Writing ${manager}.manager from ${target}"
            VERBATIM)
    endif()
    add_custom_target(${target}-manager-file ALL DEPENDS "${file}")
    if(NOT arg_NO_INSTALL)
        install(FILES "${file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/telepathy/managers" ${options})
    endif()
endfunction()

# Beside this file, in the source tree and in the installed package; a global
# property, so that the function finds it from any directory.
set_property(GLOBAL PROPERTY VESKO_DBUS_SERVICE_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/install-dbus-service.cmake.in")
