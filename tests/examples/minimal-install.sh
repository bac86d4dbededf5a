#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# minimal-install.sh CMAKE MINIMAL_BUILD
# Installs the minimal example from its own build (MINIMAL_BUILD, configured
# for the default prefix) with `cmake --install --prefix P`: its activation
# file names the program under P, and a bus that reads P/share starts it by
# its name, with no LD_LIBRARY_PATH: the program finds the library it was
# built against (installed in a prefix of its own) by its RUNPATH.
set -euo pipefail

cmake=$1
build=$2
name=org.freedesktop.Telepathy.ConnectionManager.veskominimal
path=/org/freedesktop/Telepathy/ConnectionManager/veskominimal

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../lib/activation-check.sh"

prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
[[ -f $prefix/share/telepathy/managers/veskominimal.manager ]] || fail "no veskominimal.manager below $prefix"
check_activation "$prefix" "$name" "$path" veskominimal minimal
echo "ok: installed to $prefix and activated from there"
