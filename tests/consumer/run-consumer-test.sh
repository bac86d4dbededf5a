#!/bin/bash
# run-consumer-test.sh installed|subdirectory CMAKE BUILD_DIR LIBDIR SOURCE_DIR
# installed:
# 1. Installs the build with `cmake --install --prefix P`: the library's
#    layout, and no example in a default install.
# 2. Builds the connection manager in project/ against that prefix with
#    find_package and with pkg-config, and runs each on a private bus.
# 3. Installs the example component into P: its .service file names the
#    program under P, and D-Bus activation from P starts it.
# Then builds and runs a test against the installed test kit (kit-project/).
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
    check_activation "$prefix" "$echo_name" "$echo_path" veskoecho echo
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
    #    optimisation: only the build system is under test.
    prefix=
    prefix2=$work/prefix2
    check_variant add-subdirectory -DVESKO_SOURCE_DIR="$source_dir" -DCMAKE_BUILD_TYPE= \
        -DCMAKE_INSTALL_PREFIX="$prefix2"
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

# 2. Consumers of the installed library.
check_variant find-package -DCMAKE_PREFIX_PATH="$prefix"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig check_variant pkg-config

# 3. The example, installed on request.
"$cmake" --install "$build_dir" --prefix "$prefix" --component Examples >>"$work/install.log" ||
    { cat "$work/install.log"; fail "install of the examples"; }
check_example_activation "$prefix"
echo "ok: example installed with --prefix (${SECONDS}s)"

# The test kit: a connection manager's own test built against it with
# find_package(TelepathyVesko COMPONENTS Test), run on the private bus the
# kit starts for it.
kit_dir=$work/build-kit
if ! { "$cmake" -S "$(dirname "$project")/kit-project" -B "$kit_dir" -DCMAKE_PREFIX_PATH="$prefix" \
       && "$cmake" --build "$kit_dir"; } >"$kit_dir.log" 2>&1; then
    cat "$kit_dir.log"
    fail "the test-kit consumer does not build"
fi
env -u DBUS_SESSION_BUS_ADDRESS LD_LIBRARY_PATH=$prefix/$libdir "$kit_dir/kit-consumer-test" \
    || fail "the test-kit consumer's test failed"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --exists telepathy-vesko-test \
    || fail "pkg-config does not find telepathy-vesko-test"
echo "ok: test kit (${SECONDS}s)"
