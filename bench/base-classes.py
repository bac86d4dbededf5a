#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

"""The base classes against the abstract path, side by side in one run:
server instructions per call (callgrind, all threads, the difference of two
call counts) for InspectHandles, RequestHandles and SendMessage, on the same
connection manager written on BaseConnection/BaseTextChannel and by hand on
the abstract classes (vesko-bench-base [--abstract]); then RequestHandles
with 100, 1 000 and 10 000 identifiers per call, per identifier.

    base-classes.py --bin BUILD/bench --out DIR [--quick]
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run import bench_arguments, callgrind_total  # noqa: E402

MAX_RATIO = 1.05
# RequestHandles scales linearly when the cost per identifier stays within
# this factor of the cost at the smallest size.
MAX_SPREAD = 1.20


def run(bin_dir, out_dir, kind, member, calls, ids):
    path = os.path.join(out_dir, "%s-%s-%d-%d.out" % (kind, member, ids, calls))
    command = ["valgrind", "--tool=callgrind", "--separate-threads=no", "--callgrind-out-file=" + path,
               os.path.join(bin_dir, "vesko-bench-base")] + (["--abstract"] if kind == "abstract" else [])
    server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True)
    try:
        fields = []
        while not fields or fields[0] != "READY":
            line = server.stdout.readline()
            if not line:
                raise RuntimeError("vesko-bench-base %s exited early" % kind)
            fields = line.split()
        dest, connection, channel = fields[1:4]
        subprocess.run([os.path.join(bin_dir, "vesko-bench-client"), "--dest", dest, "--connection", connection,
                        "--channel", channel, "--member", member, "--calls", str(calls), "--ids", str(ids),
                        # Its handle table gives handle 1 to the first identifier.
                        "--first-id", "0"],
                       check=True, capture_output=True, timeout=900)
    finally:
        server.stdin.close()
        server.wait(timeout=300)
        server.stderr.read()
    return callgrind_total(path)


def per_call(bin_dir, out_dir, kind, member, low, high, ids=10):
    return (run(bin_dir, out_dir, kind, member, high, ids) - run(bin_dir, out_dir, kind, member, low, ids)) / (high - low)


def main():
    args = bench_arguments("base-classes.py").parse()
    os.makedirs(args.out, exist_ok=True)
    low, high = (50, 250) if args.quick else (100, 600)

    lines = ["# Base classes against the abstract path", "",
             "Server instructions per call (callgrind, all server threads, difference of %d and %d calls)." % (low, high),
             "The same connection manager on `BaseConnection`/`BaseTextChannel` and by hand on the abstract classes;",
             "target: base / abstract <= %.2f." % MAX_RATIO, "",
             "| Call | abstract | base | base / abstract | |", "|---|---:|---:|---:|---|"]
    ok = True
    titles = {"inspect": "InspectHandles (3 handles)", "request": "RequestHandles (10 ids)",
              "send": "SendMessage (4 parts)"}
    for member in ("inspect", "request", "send"):
        figures = {kind: per_call(args.bin, args.out, kind, member, low, high) for kind in ("abstract", "base")}
        ratio = figures["base"] / figures["abstract"]
        ok = ok and ratio <= MAX_RATIO
        lines.append("| %s | %.0f | %.0f | %.3f | %s |" % (titles[member], figures["abstract"], figures["base"], ratio,
                                                         "ok" if ratio <= MAX_RATIO else "OVER"))

    lines += ["", "RequestHandles, instructions per identifier (difference of %d and %d calls):" % (2, 6), "",
              "| ids per call | abstract | base | base / abstract |", "|---:|---:|---:|---:|"]
    spread = {}
    for ids in (100, 1000, 10000):
        figures = {kind: (run(args.bin, args.out, kind, "request", 6, ids) - run(args.bin, args.out, kind, "request", 2, ids))
                   / 4 / ids for kind in ("abstract", "base")}
        spread[ids] = figures["base"]
        lines.append("| %d | %.0f | %.0f | %.3f |" % (ids, figures["abstract"], figures["base"],
                                                     figures["base"] / figures["abstract"]))
    linear = max(spread.values()) / min(spread.values()) <= MAX_SPREAD
    ok = ok and linear
    lines += ["", "Per identifier, largest / smallest: %.3f (linear when <= %.2f): %s"
              % (max(spread.values()) / min(spread.values()), MAX_SPREAD, "ok" if linear else "NOT LINEAR")]
    report = "\n".join(lines) + "\n"
    with open(os.path.join(args.out, "BASE-RESULTS.md"), "w") as out:
        out.write(report)
    print(report)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
