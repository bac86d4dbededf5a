# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

# vesko_set_install_rpath(<target> <destination>) lets the installed <target>
# find its shared libraries without LD_LIBRARY_PATH, the usual CMake way:
# - libraries it links from outside the build tree (an installed
#   libtelepathy-vesko) by their directory, unless that is one of the
#   system's own library directories (INSTALL_RPATH_USE_LINK_PATH);
# - libraries installed beside it by its own project by a path relative to
#   <destination> (where it is installed, below the prefix): $ORIGIN/../lib
#   from bin/ or libexec/, so that `cmake --install --prefix P` works too.
# A system prefix (whose library directory the linker searches anyway, such
# as /usr/lib/x86_64-linux-gnu) gets no RUNPATH for the second kind.
# With VESKO_INSTALL_RPATH_USE_LINK_PATH set to OFF the first kind is left
# out, for a program installed into the prefix of the very libraries it links
# (a project installing its own examples).
# vesko_install_dbus_service() calls it for the programs it installs.
function(vesko_set_install_rpath target destination)
    include(GNUInstallDirs)
    if(NOT DEFINED VESKO_INSTALL_RPATH_USE_LINK_PATH OR VESKO_INSTALL_RPATH_USE_LINK_PATH)
        set_property(TARGET ${target} PROPERTY INSTALL_RPATH_USE_LINK_PATH ON)
    endif()
    vesko_is_system_libdir(system)
    if(system)
        return()
    endif()
    get_filename_component(libdir "${CMAKE_INSTALL_FULL_LIBDIR}" ABSOLUTE)

    if(IS_ABSOLUTE "${destination}")
        set(installed_dir "${destination}")
    else()
        set(installed_dir "${CMAKE_INSTALL_PREFIX}/${destination}")
    endif()
    get_filename_component(installed_dir "${installed_dir}" ABSOLUTE)
    file(RELATIVE_PATH relative "${installed_dir}" "${libdir}")
    if(relative STREQUAL "")
        set(rpath "$ORIGIN")
    else()
        set(rpath "$ORIGIN/${relative}")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY INSTALL_RPATH "${rpath}")
endfunction()

# vesko_is_system_libdir(<variable>) sets <variable> to ON when the install's
# library directory (CMAKE_INSTALL_FULL_LIBDIR) is one the linker searches by
# itself, OFF when not.
function(vesko_is_system_libdir variable)
    include(GNUInstallDirs)
    get_filename_component(libdir "${CMAKE_INSTALL_FULL_LIBDIR}" ABSOLUTE)
    set(${variable} OFF PARENT_SCOPE)
    foreach(dir ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES}
                ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES})
        get_filename_component(dir "${dir}" ABSOLUTE)
        if(dir STREQUAL libdir)
            set(${variable} ON PARENT_SCOPE)
        endif()
    endforeach()
endfunction()
