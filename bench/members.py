#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later
"""The member benchmark, on the session bus it is given (scripts/bench starts
a private one): a room of 1 000 contacts who all join, then all leave, each
change told with MembersChangedDetailed (actor, change-reason, the
identifiers of every contact in it) and then MembersChanged.

    members.py --bin BUILD/bench --out BUILD/bench/results [--quick]

Server instructions per change (callgrind, all server threads, difference of
two change counts so that start-up and shut-down cancel) on this library's
BaseRoomChannel ("library"), a hand-written QtDBus adaptor ("bare") and
Telepathy-Qt's BaseChannelGroupInterface ("tpqt"), the client checking that
every MembersChangedDetailed carries the 1 000 members; then changes per
second. Writes MEMBERS.md and members.json
to the output folder.
"""

import datetime
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run import Server, bench_arguments, callgrind_total  # noqa: E402

KINDS = ["library", "bare", "tpqt"]
MEMBERS = 1000
MAX_VS_BARE = 1.05


def main():
    options = bench_arguments("members.py").parse()
    os.makedirs(os.path.join(options.out, "callgrind"), exist_ok=True)
    server_binary = os.path.join(options.bin, "vesko-bench-members")
    client_binary = os.path.join(options.bin, "vesko-bench-client")

    def client(server, changes):
        command = [client_binary, "--dest", server.dest, "--channel", server.channel, "--member", "members",
                   "--calls", str(changes), "--size", str(MEMBERS)]
        fields = subprocess.run(command, check=True, capture_output=True, text=True, timeout=1200).stdout.split()
        return {"seconds": float(fields[3]), "rate": float(fields[4])}

    def server(kind, callgrind_out=None):
        return Server(server_binary, ["--kind", kind, "--members", str(MEMBERS)], callgrind_out=callgrind_out,
                      timeout=600)

    low, high = (4, 12) if options.quick else (10, 50)
    per_change = {}
    for kind in KINDS:
        totals = []
        for changes in (low, high):
            path = os.path.join(options.out, "callgrind", "members-%s-%d.out" % (kind, changes))
            running = server(kind, path)
            try:
                client(running, changes)
            finally:
                running.stop()
            totals.append(callgrind_total(path))
        per_change[kind] = (totals[1] - totals[0]) / (high - low)
        print("members: %s %.0f instructions per change" % (kind, per_change[kind]), flush=True)

    rounds = 3 if options.quick else 7
    rates = {kind: [] for kind in KINDS}
    running = {kind: server(kind) for kind in KINDS}
    try:
        # The servers take turns, so that a busy spell of the machine does
        # not land on one of them alone.
        for _ in range(rounds):
            for kind in KINDS:
                rates[kind].append(client(running[kind], 200)["rate"])
    finally:
        for process in running.values():
            process.stop()
    rate = {kind: statistics.median(values) for kind, values in rates.items()}

    results = {"members": MEMBERS, "changes": [low, high], "per_change": per_change, "changes_per_second": rate,
               "rounds": rounds}
    with open(os.path.join(options.out, "members.json"), "w") as out:
        json.dump(results, out, indent=1)
    lines = ["# Member benchmark", "",
             "Made by `bench/members.py` (which `scripts/bench` runs) on %s UTC (%d cores), private session bus. "
             "A room of %d contacts who all join, then all leave, over and over; each change goes out as "
             "MembersChangedDetailed, with `actor`, `change-reason` and the identifier of every contact in it "
             "(`contact-ids`), and then MembersChanged. Servers: **library** (BaseRoomChannel: its MemberStore "
             "keeps the lists and builds the details), **bare** (a hand-written QDBusAbstractAdaptor; the channel "
             "keeps its member list and builds the same details), **tpqt** (Telepathy-Qt 0.9.8's BaseChannel with "
             "BaseChannelGroupInterface, given the new member list). The client checks that every "
             "MembersChangedDetailed carries the %d members."
             % (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), len(os.sched_getaffinity(0)), MEMBERS,
                MEMBERS), "",
             "| %d members joining or leaving | library | bare | tpqt | library/bare | tpqt/bare | target ≤%.2f |"
             % (MEMBERS, MAX_VS_BARE),
             "|---|---:|---:|---:|---:|---:|---|",
             "| server instructions per change (callgrind, difference of %d and %d changes) | %.0f | %.0f | %.0f | "
             "%.3f | %.3f | %s |" % (low, high, per_change["library"], per_change["bare"], per_change["tpqt"],
                                     per_change["library"] / per_change["bare"],
                                     per_change["tpqt"] / per_change["bare"],
                                     "PASS" if per_change["library"] / per_change["bare"] <= MAX_VS_BARE
                                     else "FAIL"),
             "| changes per second reaching the client (median of %d rounds of 200) | %.0f | %.0f | %.0f | %.3f | "
             "%.3f | |" % (rounds, rate["library"], rate["bare"], rate["tpqt"], rate["library"] / rate["bare"],
                           rate["tpqt"] / rate["bare"])]
    text = "\n".join(lines) + "\n"
    with open(os.path.join(options.out, "MEMBERS.md"), "w") as out:
        out.write(text)
    print(text)


if __name__ == "__main__":
    main()
