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

function(vesko_install_dbus_service target bus_name)
    # The install directories as the calling directory sees them: outside the
    # directory that included this file, GNUInstallDirs' derived variables
    # (CMAKE_INSTALL_DATADIR) are not set.
    include(GNUInstallDirs)
    cmake_parse_arguments(PARSE_ARGV 2 arg "EXCLUDE_FROM_ALL" "COMPONENT" "")
    set(options)
    if(arg_COMPONENT)
        list(APPEND options COMPONENT ${arg_COMPONENT})
    endif()
    if(arg_EXCLUDE_FROM_ALL)
        list(APPEND options EXCLUDE_FROM_ALL)
    endif()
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

# Beside this file, in the source tree and in the installed package; a global
# property, so that the function finds it from any directory.
set_property(GLOBAL PROPERTY VESKO_DBUS_SERVICE_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/install-dbus-service.cmake.in")
