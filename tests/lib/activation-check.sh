# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

# Sourced by the install tests; the sourcing script defines fail().
#
# check_activation PREFIX NAME PATH PROGRAM PROTOCOL [LIBRARY_DIR]: the D-Bus
# activation file of NAME below PREFIX names PREFIX/libexec/PROGRAM, and a
# private bus that reads PREFIX/share starts the program by that name, as an
# account manager does: without LD_LIBRARY_PATH, so the program must find its
# libraries itself. Only a program built for a system prefix, which carries
# no RUNPATH and finds its libraries where the system keeps them, is given
# LIBRARY_DIR, where this install put them. Its manager object at PATH lists
# PROTOCOL. The program is ended afterwards.
check_activation() {
    local prefix=$1 name=$2 path=$3 program=$4 protocol=$5 library_dir=${6:-} service home
    service=$prefix/share/dbus-1/services/$name.service
    [[ -f $service ]] || fail "no $service"
    grep -qx "Name=$name" "$service" || fail "$service does not name $name: $(cat "$service")"
    grep -qx "Exec=$prefix/libexec/$program" "$service" ||
        fail "$service does not name $prefix/libexec/$program: $(cat "$service")"
    [[ -x $prefix/libexec/$program ]] || fail "no $prefix/libexec/$program"
    home=$(mktemp -d)
    if ! env -u LD_LIBRARY_PATH ${library_dir:+LD_LIBRARY_PATH=$library_dir} HOME=$home XDG_CACHE_HOME=$home/cache \
        XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_DATA_DIRS=$prefix/share dbus-run-session -- bash -c '
            name=$1 path=$2 protocol=$3
            reply=$(dbus-send --session --print-reply --dest=$name $path \
                org.freedesktop.Telepathy.ConnectionManager.ListProtocols) || exit 1
            pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.GetConnectionUnixProcessID string:$name | awk "/uint32/ {print \$2}")
            [[ -n $pid ]] && kill "$pid"
            grep -q "string \"$protocol\"" <<<"$reply" || { echo "$reply"; exit 1; }
        ' activate "$name" "$path" "$protocol"; then
        rm -rf "$home"
        fail "activation of $name from $prefix"
    fi
    rm -rf "$home"
}
