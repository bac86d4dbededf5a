#!/bin/bash
# minimal-install.sh CMAKE MINIMAL_BUILD LIBRARY_DIR
# Installs the minimal example from its own build (MINIMAL_BUILD, configured
# for the default prefix) with `cmake --install --prefix P`: its activation
# file names the program under P, and a bus that reads P/share starts it by
# its name. LIBRARY_DIR holds the library it was built against.
set -euo pipefail

cmake=$1
build=$2
library_dir=$3
name=org.freedesktop.Telepathy.ConnectionManager.veskominimal
path=/org/freedesktop/Telepathy/ConnectionManager/veskominimal

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
service=$prefix/share/dbus-1/services/$name.service
[[ -f $service ]] || fail "no $service"
grep -qx "Name=$name" "$service" || fail "$service does not name $name: $(cat "$service")"
grep -qx "Exec=$prefix/libexec/veskominimal" "$service" ||
    fail "$service does not name $prefix/libexec/veskominimal: $(cat "$service")"
[[ -x $prefix/libexec/veskominimal ]] || fail "no $prefix/libexec/veskominimal"
[[ -f $prefix/share/telepathy/managers/veskominimal.manager ]] || fail "no veskominimal.manager below $prefix"

export HOME=$work/home XDG_DATA_DIRS=$prefix/share LD_LIBRARY_PATH=$library_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
mkdir -p "$HOME"
dbus-run-session -- bash -c '
    name=$1 path=$2
    reply=$(dbus-send --session --print-reply --dest=$name $path \
        org.freedesktop.Telepathy.ConnectionManager.ListProtocols) || exit 1
    pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:$name | awk "/uint32/ {print \$2}")
    [[ -n $pid ]] && kill "$pid"
    grep -q "string \"minimal\"" <<<"$reply" || { echo "$reply"; exit 1; }
' activate "$name" "$path" || fail "activation of $name from $prefix"
echo "ok: installed to $prefix and activated from there"
