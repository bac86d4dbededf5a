#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""Where an open channel's memory goes, on the session bus it is given
(scripts/bench starts a private one).

    memory.py --bin BUILD/bench --out BUILD/bench/results [--quick]

Runs the servers that open text channels (a hand-written QtDBus adaptor
"bare", the library's abstract classes "library" and the base classes
"base") under heaptrack, each twice with a different number of channels,
and divides the difference of the heap in use at the peak by the difference
of the channel counts, so that what the process holds anyway cancels. The
bytes are put in groups by what allocated them (the first rule below that
some frame of the allocation's stack matches). Writes MEMORY.md and
memory.json to the output folder.
"""

import collections
import datetime
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run import Server, bench_arguments  # noqa: E402

KINDS = ["bare", "library", "base"]

# (group, pattern a frame matches), in the order they are tried.
GROUPS = [
    ("signal relaying: Qt connections of each adaptor", r"Server::relaySignals"),
    ("adaptor objects and QtDBus's set-up of each", r"QDBusAbstractAdaptor::QDBusAbstractAdaptor"),
    ("QtDBus's registration of the object", r"QDBusConnection::registerObject"),
    ("the connection's copy of the immutable properties", r"KeptProperties|immutableProperties"),
    ("other Qt connections (the connection's to each channel)", r"QObject::connect|connectImpl|connect<>"),
    ("what the channel's constructor makes (its objects, state, names)", r"Server::\w+Channel::\w+Channel\(|AbstractService::AbstractService|"
                                  r"createChannel|BenchChannel|newChannel|BareTextAdaptor|BareMessagesAdaptor|QObject::QObject"),
    ("object paths and identifiers", r"QString::arg|QStringBuilder|fromLatin1|QString::operator\+="),
    ("handles", r"HandleRepository"),
    ("the connection's list of open channels", r"BaseConnectionPrivate::openChannel"),
]
OTHER = "other"


def group_of(frames):
    for name, pattern in GROUPS:
        expression = re.compile(pattern)
        if any(expression.search(frame) for frame in frames):
            return name
    return OTHER


def heap_by_group(stacks):
    """Peak heap bytes by group, from heaptrack_print's flame-graph stacks."""
    groups = collections.Counter()
    with open(stacks) as text:
        for line in text:
            stack, _, amount = line.rstrip().rpartition(" ")
            frames = [frame for frame in stack.split(";") if frame]
            # Only what the program did after main() started.
            if not any(frame.startswith("main") for frame in frames):
                continue
            groups[group_of(frames)] += int(amount)
    return groups


def profile(options, kind, count):
    """Runs one server with @p count channels under heaptrack; its peak heap by group."""
    out = os.path.join(options.out, "heaptrack", "%s-%d" % (kind, count))
    for old in (out + ".zst", out + ".gz"):
        if os.path.exists(old):
            os.remove(old)
    server = Server("heaptrack", ["-o", out, os.path.join(options.bin, "vesko-bench-" + kind),
                                  "--channels", str(count)])
    server.stop()
    data = next(path for path in (out + ".zst", out + ".gz") if os.path.exists(path))
    stacks = out + ".stacks"
    subprocess.run(["heaptrack_print", "-f", data, "--flamegraph-cost-type", "peak", "-F", stacks],
                   check=True, capture_output=True, timeout=600)
    return heap_by_group(stacks)


def main():
    options = bench_arguments("memory.py").parse()
    os.makedirs(os.path.join(options.out, "heaptrack"), exist_ok=True)
    low, high = (500, 1500) if options.quick else (1000, 3000)
    per_channel = {}
    for kind in KINDS:
        first, second = profile(options, kind, low), profile(options, kind, high)
        per_channel[kind] = {name: (second[name] - first[name]) / (high - low)
                             for name in set(first) | set(second)}
    with open(os.path.join(options.out, "memory.json"), "w") as out:
        json.dump({"channels": [low, high], "bytes_per_channel": per_channel}, out, indent=1)

    names = [name for name, _ in GROUPS] + [OTHER]
    lines = ["# Where a channel's memory goes", "",
             "Heap in use at the peak per open text channel with the Messages interface (heaptrack; the "
             "difference of runs with %d and %d channels on one connection, divided by %d), by what "
             "allocated it. `bench/memory.py`, %s." % (low, high, high - low, datetime.date.today().isoformat()),
             "", "| allocated by | bare adaptor | library (abstract classes) | base classes |",
             "|---|---:|---:|---:|"]
    for name in names:
        values = [per_channel[kind].get(name, 0.0) for kind in KINDS]
        if any(abs(value) >= 8 for value in values):
            lines.append("| %s | %s |" % (name, " | ".join("%.0f" % value for value in values)))
    totals = [sum(per_channel[kind].values()) for kind in KINDS]
    lines.append("| **all, bytes** | %s |" % " | ".join("**%.0f**" % value for value in totals))
    lines.append("| all / bare adaptor | %s |" % " | ".join("%.2f" % (value / totals[0]) for value in totals))
    lines += ["", "Resident memory (`RESULTS.md`, Memory per channel) is this heap and what the allocator "
              "keeps around it. Each adaptor's QtDBus set-up includes the queued call QtDBus makes for it, "
              "still waiting while the channels are opened in one go, for the bare adaptor as well.", ""]
    with open(os.path.join(options.out, "MEMORY.md"), "w") as out:
        out.write("\n".join(lines))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
