#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# run-consumer-test.sh installed|subdirectory CMAKE BUILD_DIR LIBDIR SOURCE_DIR SYSTEM_PREFIX ECHO_SHARE
# installed:
# 1. Installs the build with `cmake --install --prefix P`: the library's
#    layout, and no example in a default install.
# 2. Installs each component alone into a prefix of its own.
# 3. Builds the connection manager in project/ against the library and its
#    development files alone, with find_package and with pkg-config, and runs
#    each on a private bus.
# 4. Installs the example component there: its .service file names the
#    program under that prefix, and D-Bus activation from there starts it.
# 5. Builds and runs a test against the installed test kit (kit-project/).
# 6. Runs the checker installed with the runtime and tools components alone.
# subdirectory:
# 4. Builds project/ with the library's source tree as a subdirectory,
#    configured with CMAKE_INSTALL_PREFIX=P2, runs it, installs it without
#    --prefix and checks that activation from P2 starts it, the same way.
set -euo pipefail

mode=$1
cmake=$2
build_dir=$3
libdir=$4
source_dir=$5
system_prefix=$6 # ON when the build's install prefix is a system one (/usr)
echo_share=$7    # the example's .service and .manager files in the build tree
project=$(cd "$(dirname "$0")/project" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../lib/activation-check.sh"

# The subdirectory build compiles the whole library once more.
jobs=$(nproc)
((jobs <= 4)) || jobs=4

echo_name=org.freedesktop.Telepathy.ConnectionManager.veskoecho
echo_path=/org/freedesktop/Telepathy/ConnectionManager/veskoecho

# Runs "$@" on a private bus of its own, with a home of its own.
on_private_bus() {
    local home
    home=$(mktemp -d "$work/home.XXXXXX")
    HOME=$home XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
        dbus-run-session -- "$@"
}

# Starts the manager BINARY, waits for its name and asks it for its protocols.
run_manager() {
    on_private_bus bash -c '
        binary=$1 expected=$2
        "$binary" & manager=$!
        trap "kill $manager 2>/dev/null; wait $manager 2>/dev/null || true" EXIT
        name=org.freedesktop.Telepathy.ConnectionManager.vesko_20consumer
        path=/org/freedesktop/Telepathy/ConnectionManager/vesko_20consumer
        for _ in $(seq 100); do
            dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                org.freedesktop.DBus.NameHasOwner string:$name | grep -q "boolean true" && break
            kill -0 $manager 2>/dev/null || { echo "the manager exited" >&2; exit 1; }
            sleep 0.1
        done
        reply=$(dbus-send --session --print-reply --dest=$name $path \
            org.freedesktop.Telepathy.ConnectionManager.ListProtocols) || exit 1
        grep -q "string \"$expected\"" <<<"$reply" || { echo "$reply"; exit 1; }
    ' run-manager "$@"
}

# The example's files below PREFIX, and its activation from there.
check_example_activation() {
    local prefix=$1
    [[ -f $prefix/share/telepathy/managers/veskoecho.manager ]] || fail "no veskoecho.manager below $prefix"
    local library_dir=
    [[ $system_prefix != ON ]] || library_dir=$prefix/$libdir
    check_activation "$prefix" "$echo_name" "$echo_path" veskoecho echo "$library_dir"
}

check_variant() {
    local variant=$1
    shift
    local dir=$work/build-$variant
    if ! { "$cmake" -S "$project" -B "$dir" -DCONSUMER_MODE="$variant" "$@" &&
           "$cmake" --build "$dir" --parallel "$jobs" --target consumer-cm; } >"$dir.log" 2>&1; then
        cat "$dir.log"
        fail "$variant: the consumer does not build"
    fi
    LD_LIBRARY_PATH=${prefix:+$prefix/$libdir} run_manager "$dir/consumer-cm" "found-by-$variant" ||
        fail "$variant: ListProtocols did not answer \"found-by-$variant\""
    echo "ok: $variant (${SECONDS}s)"
}

if [[ $mode == subdirectory ]]; then
    # 4. The library as a subdirectory, and the consumer installed with its
    #    activation file to the prefix given at configure time. No
    #    optimisation, and the precompiled headers a parent project may ask
    #    for (a third less time): only the build system is under test.
    prefix=
    prefix2=$work/prefix2
    check_variant add-subdirectory -DVESKO_SOURCE_DIR="$source_dir" -DCMAKE_BUILD_TYPE= \
        -DCMAKE_INSTALL_PREFIX="$prefix2" -DVESKO_PRECOMPILE_HEADERS=ON
    "$cmake" --install "$work/build-add-subdirectory" >"$work/install.log" ||
        { cat "$work/install.log"; fail "install to $prefix2"; }
    check_activation "$prefix2" org.freedesktop.Telepathy.ConnectionManager.vesko_20consumer \
        /org/freedesktop/Telepathy/ConnectionManager/vesko_20consumer consumer-cm found-by-add-subdirectory
    echo "ok: installed to the configured prefix (${SECONDS}s)"
    exit 0
fi

# 1. The default install.
prefix=$work/prefix
"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

lib=$prefix/$libdir/libtelepathy-vesko.so
[[ -f $lib.1.0.0 && ! -L $lib.1.0.0 ]] || fail "no $lib.1.0.0"
[[ $(readlink "$lib.1") == libtelepathy-vesko.so.1.0.0 ]] || fail "$lib.1 is not the soname link"
[[ $(readlink "$lib") == libtelepathy-vesko.so.1 ]] || fail "$lib is not the development link"
objdump -p "$lib.1.0.0" | grep -q 'SONAME *libtelepathy-vesko.so.1$' || fail "soname is not libtelepathy-vesko.so.1"
include=$prefix/include/telepathy-vesko
for header in telepathy-vesko.h telepathy-vesko-export.h telepathy-vesko-version.h \
              server/abstract-connection-manager.h types/channel-details.h \
              adaptors/connection-manager-adaptor.h client/channel-interface-download-proxy.h; do
    [[ -f $include/$header ]] || fail "header $header not installed"
done
for header in test/bus-test.h test/test-main.h test/raw-caller.h test/reply-monitor.h test/private-bus.h \
              test/bus-signal-spy.h test/manager-activation.h; do
    [[ -f $include/$header ]] || fail "test kit header $header not installed"
done
[[ -x $prefix/bin/telepathy-vesko-check ]] || fail "telepathy-vesko-check not installed"
private=$(find "$prefix" -name '*-p.h')
[[ -z $private ]] || fail "private headers installed: $private"
# No connection manager comes with the library unless asked for.
strays=$(find "$prefix" -path "$prefix/libexec/*" -o -path "$prefix/share/dbus-1/*" -o -path "$prefix/share/telepathy/*")
[[ -z $strays ]] || fail "a default install has an example in it: $strays"

# 2. Each component alone, in a prefix of its own, holds what the package a
#    distribution makes of it needs, and nothing of another: together they
#    are the default install.
# component_of FILE: the component FILE (below a prefix) belongs in.
component_of() {
    case $1 in
        "$libdir"/libtelepathy-vesko.so.*) echo Runtime ;;
        "$libdir"/libtelepathy-vesko-test.so.*) echo TestKit ;;
        "$libdir"/libtelepathy-vesko-test.so | include/telepathy-vesko/test/* | \
            "$libdir"/cmake/TelepathyVesko/TelepathyVeskoTestTargets*.cmake | \
            "$libdir"/pkgconfig/telepathy-vesko-test.pc) echo TestKitDevel ;;
        "$libdir"/libtelepathy-vesko.so | include/telepathy-vesko/* | "$libdir"/cmake/TelepathyVesko/* | \
            "$libdir"/pkgconfig/telepathy-vesko.pc) echo Devel ;;
        bin/telepathy-vesko-check | share/man/man1/telepathy-vesko-check.1) echo Tools ;;
        *) echo unknown ;;
    esac
}
files_below() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | sort); }
: >"$work/components.list"
for component in Runtime Devel TestKit TestKitDevel Tools; do
    only=$work/only-$component
    "$cmake" --install "$build_dir" --prefix "$only" --component "$component" >>"$work/install.log" ||
        { cat "$work/install.log"; fail "install of the component $component"; }
    files=$(files_below "$only")
    [[ -n $files ]] || fail "the component $component installs nothing"
    while read -r file; do
        [[ $(component_of "$file") == "$component" ]] || fail "the component $component installs $file"
    done <<<"$files"
    echo "$files" >>"$work/components.list"
done
sort "$work/components.list" | uniq -d | grep . && fail "files installed by two components"
diff <(sort "$work/components.list") <(files_below "$prefix") || fail "the components are not the default install"
echo "ok: components (${SECONDS}s)"

# 3. Consumers of the installed library, with the library and its
#    development files alone.
prefix=$work/library
for component in Runtime Devel; do
    "$cmake" --install "$build_dir" --prefix "$prefix" --component "$component" >>"$work/install.log" ||
        { cat "$work/install.log"; fail "install of the component $component"; }
done
check_variant find-package -DCMAKE_PREFIX_PATH="$prefix"
# pkg-config's flags hold no -fPIC (the consumer adds it, as with Qt5Core.pc)
# and paths it can compare with the system's.
pc=$prefix/$libdir/pkgconfig/telepathy-vesko.pc
cflags=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --cflags --libs telepathy-vesko) ||
    fail "pkg-config does not find telepathy-vesko"
[[ $cflags != *-fPIC* ]] || fail "pkg-config's flags hold -fPIC: $cflags"
[[ $cflags == *"-I$prefix/include"* && $cflags != *//* ]] || fail "pkg-config's paths are not plain ones: $cflags"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig check_variant pkg-config

# 4. The example, installed on request.
"$cmake" --install "$build_dir" --prefix "$prefix" --component Examples >>"$work/install.log" ||
    { cat "$work/install.log"; fail "install of the examples"; }
check_example_activation "$prefix"
echo "ok: example installed with --prefix (${SECONDS}s)"

# 5. The test kit: a connection manager's own test built against it with
#    find_package(TelepathyVesko COMPONENTS Test), run on the private bus the
#    kit starts for it.
for component in TestKit TestKitDevel; do
    "$cmake" --install "$build_dir" --prefix "$prefix" --component "$component" >>"$work/install.log" ||
        { cat "$work/install.log"; fail "install of the component $component"; }
done
kit_dir=$work/build-kit
if ! { "$cmake" -S "$(dirname "$project")/kit-project" -B "$kit_dir" -DCMAKE_PREFIX_PATH="$prefix" \
       && "$cmake" --build "$kit_dir"; } >"$kit_dir.log" 2>&1; then
    cat "$kit_dir.log"
    fail "the test-kit consumer does not build"
fi
env -u DBUS_SESSION_BUS_ADDRESS LD_LIBRARY_PATH=$prefix/$libdir "$kit_dir/kit-consumer-test" \
    || fail "the test-kit consumer's test failed"
kit_cflags=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --cflags --libs telepathy-vesko-test) ||
    fail "pkg-config does not find telepathy-vesko-test"
[[ $kit_cflags != *-fPIC* && $kit_cflags != *//* ]] || fail "telepathy-vesko-test's flags: $kit_cflags"
echo "ok: test kit (${SECONDS}s)"

# 6. The checker with the two libraries and the tools alone. For a prefix
#    outside the system's library directories it finds them by its RUNPATH;
#    for a system prefix it has none, and the libraries, installed there by
#    their packages, are found by the dynamic linker.
prefix=$work/tools
for component in Runtime TestKit Tools; do
    "$cmake" --install "$build_dir" --prefix "$prefix" --component "$component" >>"$work/install.log" ||
        { cat "$work/install.log"; fail "install of the component $component"; }
done
checker=$prefix/bin/telepathy-vesko-check
runpath=$(readelf -d "$checker" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
if [[ $system_prefix == ON ]]; then
    [[ -z $runpath ]] || fail "telepathy-vesko-check has a RUNPATH for a system prefix: $runpath"
    checker_libraries=$prefix/$libdir
else
    [[ $runpath == *'$ORIGIN'* ]] || fail "telepathy-vesko-check has no RUNPATH to its libraries: $runpath"
    checker_libraries=
fi
report=$(
    unset LD_LIBRARY_PATH
    [[ -z $checker_libraries ]] || export LD_LIBRARY_PATH=$checker_libraries
    XDG_DATA_DIRS=$echo_share on_private_bus "$checker" --param account=alice@example.com veskoecho
) || { echo "$report"; fail "the installed checker does not pass the example"; }
grep -q '^PASS messages.message-sent' <<<"$report" || { echo "$report"; fail "the installed checker sent no message"; }
# Its manual page, which documents every option it takes.
page=$prefix/share/man/man1/telepathy-vesko-check.1
[[ -f $page ]] || fail "no manual page $page"
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1) && [[ -z $warnings ]] || fail "groff on $page: $warnings"
options=$(env ${checker_libraries:+LD_LIBRARY_PATH=$checker_libraries} "$checker" --help | grep -o -- '--[a-z-]*' | sort -u)
for option in $options; do
    grep -qF -- "${option//-/\\-}" "$page" || fail "the manual page does not document $option"
done
echo "ok: checker with the runtime and tools components (${SECONDS}s)"
