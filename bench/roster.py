#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

"""The roster benchmark, on the session bus it is given (scripts/bench starts
a private one): a contact list of 10 000 contacts with presence and alias.

    roster.py --bin BUILD/bench --out BUILD/bench/results [--quick]

Server instructions per contact (callgrind, all server threads, difference
of two call counts so that start-up and shut-down cancel) of
GetContactListAttributes and GetContactAttributes asked for presence and
alias, on this library ("library"), hand-written QtDBus adaptors ("bare")
and Telepathy-Qt's service classes ("tpqt"), the client checking each
server's answer; then how long a Telepathy-Qt
client takes until its roster is ready, at 1 000 and 10 000 contacts.
Writes ROSTER.md and roster.json to the output folder.
"""

import datetime
import json
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from run import Server, bench_arguments, callgrind_total  # noqa: E402

KINDS = ["library", "library-fill", "bare", "tpqt"]
MEMBERS = {"list": "GetContactListAttributes", "attributes": "GetContactAttributes (all contacts)"}
CONTACTS = 10000
MAX_VS_BARE = 1.05


def main():
    parser = bench_arguments("roster.py")
    parser.add_argument("--kinds", default=",".join(KINDS), help="servers to count, comma-separated (no report)")
    options = parser.parse()
    kinds = options.kinds.split(",")
    os.makedirs(os.path.join(options.out, "callgrind"), exist_ok=True)
    server_binary = os.path.join(options.bin, "vesko-bench-roster")
    client_binary = os.path.join(options.bin, "vesko-bench-roster-client")

    def client(server, member, calls=0):
        command = [client_binary, "--dest", server.dest, "--connection", server.connection, "--member", member,
                   "--calls", str(calls), "--contacts", str(CONTACTS)]
        return subprocess.run(command, check=True, capture_output=True, text=True, timeout=1200).stdout.split()

    low, high = 1, 3
    per_contact = {kind: {} for kind in kinds}
    for kind in kinds:
        for member in MEMBERS:
            totals = []
            for calls in (low, high):
                path = os.path.join(options.out, "callgrind", "roster-%s-%s-%d.out" % (kind, member, calls))
                server = Server(server_binary, ["--kind", kind, "--contacts", str(CONTACTS)], callgrind_out=path,
                                timeout=600, count_start=False)
                try:
                    client(server, member, calls)
                finally:
                    server.stop()
                totals.append(callgrind_total(path))
            per_contact[kind][member] = (totals[1] - totals[0]) / (high - low) / CONTACTS
            print("roster: %s %s %.0f instructions per contact" % (kind, member, per_contact[kind][member]),
                  flush=True)

    if kinds != KINDS:
        return
    rounds = 3 if options.quick else 7
    ready = {}
    for contacts in (1000, 10000):
        for kind in ("library", "tpqt"):
            seconds = []
            for _ in range(rounds):
                server = Server(server_binary, ["--kind", kind, "--contacts", str(contacts)])
                try:
                    fields = client(server, "ready")
                finally:
                    server.stop()
                if int(fields[1]) != contacts:
                    raise RuntimeError("%s: the roster has %s contacts, not %d" % (kind, fields[1], contacts))
                seconds.append(float(fields[2]))
            ready.setdefault(str(contacts), {})[kind] = statistics.median(seconds)

    results = {"contacts": CONTACTS, "calls": [low, high], "per_contact": per_contact, "ready_seconds": ready,
               "ready_rounds": rounds}
    with open(os.path.join(options.out, "roster.json"), "w") as out:
        json.dump(results, out, indent=1)

    lines = ["# Roster benchmark", "",
             "Made by `bench/roster.py` (which `scripts/bench` runs) on %s UTC (%d cores), private session bus. "
             "A contact list of %d contacts, "
             "each with presence and alias, both asked for. Servers: **library** (the connection implements the "
             "interface classes; the library gathers the attributes from GetPresences, GetAliases and the list; "
             "its GetContactAttributes reads the handle list it is given without copying it, as the bare adaptor "
             "reads its own), "
             "**library-fill** (the same connection also writes the attributes itself: presenceAttributes, "
             "aliasAttributes, contactListAttributes), **bare** (hand-written QDBusAbstractAdaptors "
             "building the answer in one go, deciding once per call which attributes are asked for), **tpqt** "
             "(Telepathy-Qt 0.9.8's BaseConnection with its Contacts, SimplePresence, Aliasing and ContactList "
             "interfaces, whose callbacks build the answer as the bare one does). All four give the same "
             "attributes with the same values; the client checks every contact of every server's last answer."
             % (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), len(os.sched_getaffinity(0)), CONTACTS), "",
             "Server instructions per contact (callgrind, all server threads, difference of %d and %d calls)." %
             (low, high), "",
             "| call | library | library-fill | bare | tpqt | library/bare | library-fill/bare | tpqt/bare | "
             "target ≤%.2f (library, library-fill) |" % MAX_VS_BARE,
             "|---|---:|---:|---:|---:|---:|---:|---:|---|"]

    def verdict(ratio):
        return "PASS" if ratio <= MAX_VS_BARE else "FAIL"

    for member, title in MEMBERS.items():
        library, fill, bare, tpqt = (per_contact[kind][member] for kind in KINDS)
        lines.append("| %s | %.0f | %.0f | %.0f | %.0f | %.3f | %.3f | %.3f | %s, %s |" % (
            title, library, fill, bare, tpqt, library / bare, fill / bare, tpqt / bare, verdict(library / bare),
            verdict(fill / bare)))
    lines += ["", "Seconds until a Telepathy-Qt client's roster is ready (Connection FeatureCore and FeatureRoster, "
              "contacts with alias and presence), median of %d runs:" % rounds, "",
              "| contacts | library | tpqt |", "|---:|---:|---:|"]
    for contacts, by_kind in ready.items():
        lines.append("| %s | %.3f | %.3f |" % (contacts, by_kind["library"], by_kind["tpqt"]))
    text = "\n".join(lines) + "\n"
    with open(os.path.join(options.out, "ROSTER.md"), "w") as out:
        out.write(text)
    print(text)


if __name__ == "__main__":
    main()
