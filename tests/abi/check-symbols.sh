#!/bin/bash
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
#
# check-symbols.sh NM LIBRARY LIST [--update]: compares the symbols the
# library exports (demangled, sorted, one a line) with the committed LIST and
# prints the difference. An intended change of the programming interface is
# recorded with --update (the `update-abi-symbols` target) and committed with
# it, so every ABI change shows up in review.
set -euo pipefail

nm=$1 library=$2 list=$3
actual=$("$nm" -D --defined-only --demangle "$library" | cut -d' ' -f3- | LC_ALL=C sort)

if [[ ${4:-} == --update ]]; then
    printf '%s\n' "$actual" >"$list"
    echo "wrote $list"
    exit 0
fi

if ! diff -u --label "$list (committed)" --label "$library (built)" "$list" - <<<"$actual"; then
    echo "The exported symbols changed. If that is intended, run the update-abi-symbols target and commit $list." >&2
    exit 1
fi
echo "$(wc -l <"$list") exported symbols as listed"
