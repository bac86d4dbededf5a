#!/bin/bash
# run-consumer-test.sh CMAKE BUILD_DIR LIBDIR: installs the build into a temporary
# prefix, checks the installed layout, then builds the connection manager in
# project/ against it once with find_package and once with pkg-config, and
# runs each on a private bus of its own and asks it for its protocols; then
# builds and runs a test against the installed test kit (kit-project/).
set -euo pipefail

cmake=$1
build_dir=$2
libdir=$3
project=$(cd "$(dirname "$0")/project" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build_dir" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }

# Layout: the real file, the soname link, the development link; public
# headers only.
lib=$prefix/$libdir/libtelepathy-vesko.so
[[ -f $lib.1.0.0 && ! -L $lib.1.0.0 ]] || fail "no $lib.1.0.0"
[[ $(readlink "$lib.1") == libtelepathy-vesko.so.1.0.0 ]] || fail "$lib.1 is not the soname link"
[[ $(readlink "$lib") == libtelepathy-vesko.so.1 ]] || fail "$lib is not the development link"
objdump -p "$lib.1.0.0" | grep -q 'SONAME *libtelepathy-vesko.so.1$' || fail "soname is not libtelepathy-vesko.so.1"
include=$prefix/include/telepathy-vesko
for header in telepathy-vesko.h telepathy-vesko-export.h server/abstract-connection-manager.h \
              types/channel-details.h adaptors/connection-manager-adaptor.h \
              client/channel-interface-download-proxy.h; do
    [[ -f $include/$header ]] || fail "header $header not installed"
done
for header in test/bus-test.h test/test-main.h test/raw-caller.h test/reply-monitor.h test/private-bus.h \
              test/bus-signal-spy.h test/manager-activation.h; do
    [[ -f $include/$header ]] || fail "test kit header $header not installed"
done
[[ -x $prefix/bin/telepathy-vesko-check ]] || fail "telepathy-vesko-check not installed"
private=$(find "$prefix" -name '*-p.h')
[[ -z $private ]] || fail "private headers installed: $private"

# Asks the manager, on a bus of its own, for its protocols.
run_manager() {
    local binary=$1 expected=$2
    LD_LIBRARY_PATH=$prefix/$libdir dbus-run-session -- bash -c '
        binary=$1 expected=$2
        "$binary" & manager=$!
        trap "kill $manager 2>/dev/null" EXIT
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
        echo "$reply"
        grep -q "string \"$expected\"" <<<"$reply"
    ' run-manager "$binary" "$expected"
}

check_variant() {
    local variant=$1 expected=$2
    shift 2
    local dir=$work/build-$variant
    if ! { "$cmake" -S "$project" -B "$dir" "$@" && "$cmake" --build "$dir"; } >"$dir.log" 2>&1; then
        cat "$dir.log"
        fail "$variant: the consumer does not build"
    fi
    if readelf -d "$dir/consumer-cm" | grep -q 'libtelepathy-qt5'; then
        fail "$variant: the consumer got linked to Telepathy-Qt"
    fi
    run_manager "$dir/consumer-cm" "$expected" || fail "$variant: ListProtocols did not answer \"$expected\""
    echo "ok: $variant"
}

check_variant find-package found-by-find-package -DCMAKE_PREFIX_PATH="$prefix"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig \
    check_variant pkg-config found-by-pkg-config -DCONSUMER_USE_PKG_CONFIG=ON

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
echo "ok: test kit"
