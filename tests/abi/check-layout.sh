#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# check-layout.sh PROGRAM LIST [--update]: compares the size and alignment of
# every public class, as PROGRAM prints them, with the committed LIST. A class
# that grows, shrinks or is added or removed changes the ABI as much as a
# symbol does; an intended change is recorded with --update (the
# update-abi-symbols target) and committed with it.
set -euo pipefail

program=$1 list=$2
actual=$("$program")

if [[ ${3:-} == --update ]]; then
    printf '%s\n' "$actual" >"$list"
    echo "wrote $list"
    exit 0
fi

platform=$(head -n1 <<<"$actual")
if [[ $(head -n1 "$list") != "$platform" ]]; then
    echo "The list was made on $(head -n1 "$list"), this build is $platform: not compared." >&2
    exit 77
fi
if ! diff -u --label "$list (committed)" --label "$program (built)" "$list" - <<<"$actual"; then
    echo "The layout of a public class changed. If that is intended, run the update-abi-symbols target and commit $list." >&2
    exit 1
fi
echo "$(($(wc -l <"$list") - 1)) public classes as listed"
