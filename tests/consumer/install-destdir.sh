#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# install-destdir.sh CMAKE BUILD_DIR PREFIX LIBDIR SYSTEM_PREFIX
# Installs the build as a distribution's package build does, to the prefix
# it was configured for below DESTDIR, with the example, and checks what a
# packager's tools check: every file lies below DESTDIR/PREFIX; the library
# sits in the library directory given (a multiarch one for Debian); the
# pkg-config modules name PREFIX itself, with no -fPIC and no "//" in a
# path; the programs carry no RUNPATH for a system prefix and one relative
# to themselves for another, never one into the build tree; the example's
# activation file names the program under PREFIX, not under DESTDIR.
set -euo pipefail

cmake=$1
build_dir=$2
prefix=$3
libdir=$4
system_prefix=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

destdir=$work/destdir
for component in "" Examples; do
    DESTDIR=$destdir "$cmake" --install "$build_dir" ${component:+--component "$component"} >>"$work/install.log" ||
        { cat "$work/install.log"; fail "DESTDIR install ${component:-of the default components}"; }
done
root=$destdir$prefix
outside=$(find "$destdir" \( -type f -o -type l \) ! -path "$root/*")
[[ -z $outside ]] || fail "installed outside $prefix: $outside"
[[ -f $root/$libdir/libtelepathy-vesko.so.1.0.0 ]] || fail "no $libdir/libtelepathy-vesko.so.1.0.0 below $prefix"

for pc in "$root/$libdir"/pkgconfig/*.pc; do
    grep -qx "prefix=$prefix" "$pc" || fail "$pc does not name $prefix: $(head -1 "$pc")"
    ! grep -n '^Cflags:.*-fPIC' "$pc" || fail "$pc asks for -fPIC"
    ! grep -v '^#' "$pc" | grep -n '//' || fail "$pc has a path with //"
done

programs=("$root/bin/telepathy-vesko-check" "$root/$libdir/libtelepathy-vesko-test.so.1.0.0" "$root"/libexec/*)
((${#programs[@]} > 3)) || fail "no example in $root/libexec"
for program in "${programs[@]}"; do
    runpath=$(readelf -d "$program" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
    [[ $runpath != *"$build_dir"* ]] || fail "$program has a RUNPATH into the build tree: $runpath"
    if [[ $system_prefix == ON ]]; then
        [[ -z $runpath ]] || fail "$program has a RUNPATH for the system prefix $prefix: $runpath"
    else
        [[ $runpath == *'$ORIGIN'* ]] || fail "$program has no RUNPATH relative to itself: $runpath"
    fi
done

service=$root/share/dbus-1/services/org.freedesktop.Telepathy.ConnectionManager.veskoecho.service
grep -qx "Exec=$prefix/libexec/veskoecho" "$service" || fail "$service names $(grep Exec "$service")"
echo "ok: DESTDIR install to $prefix"
