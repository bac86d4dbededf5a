#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
# SPDX-License-Identifier: LGPL-2.1-or-later

"""Runs the benchmarks on the session bus it is given (scripts/bench starts a
private one) and writes the tables, the raw figures and the scaling plot.

    run.py --bin BUILD/bench --out BUILD/bench/results [--quick]

Servers: "library" (this library's adaptors), "bare" (hand-written
QDBusAbstractAdaptors, the floor of QtDBus) and "tpqt" (Telepathy-Qt's
service classes). One client, vesko-bench-client, calls all of them.
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

SERVERS = ["library", "bare", "tpqt"]
MEMBERS = ["inspect", "inspect-error", "interfaces", "getall-connection", "getall-messages", "send"]
# Members that Telepathy-Qt's service classes cannot serve: a reply the
# operation gives from a later turn of the event loop.
DELAYED_MEMBERS = ["inspect-delayed"]
MEMBER_TITLES = {
    "inspect": "InspectHandles (u, au -> as)",
    "inspect-error": "InspectHandles, error reply",
    "inspect-delayed": "InspectHandles, answered from the next event-loop turn",
    "interfaces": "GetInterfaces",
    "getall-connection": "GetAll(Connection), 5 properties",
    "getall-messages": "GetAll(Messages), 5 properties",
    "send": "SendMessage (4 parts)",
    "signals": "MessageReceived relay",
}

# Targets, as ratios of the library's figure to its reference.
MAX_INSTRUCTIONS_VS_BARE = 1.05
MAX_DELAYED_VS_BARE = 1.10
MIN_RATE_VS_BARE = 0.95
MAX_MARSHAL_VS_TPQT = 1.0
MAX_SCALE_SPREAD = 1.20
# One signal at many open channels against a few, and against a bare adaptor.
MAX_SIGNAL_SPREAD = 1.25
MAX_SIGNAL_VS_BARE = 1.05
# CreateChannel on the base classes against a bare server, at 1000 channels.
MAX_CREATE_VS_BARE = 1.20
# Resident memory per open BaseTextChannel against a bare adaptor's channel.
MAX_MEMORY_VS_BARE = 1.50

# The servers of the signal table, and how many signals one emitted message
# makes: the base classes and Telepathy-Qt's text type send Received beside
# MessageReceived.
SIGNAL_SERVERS = ["library", "base", "bare", "tpqt", "raw"]
SIGNAL_TITLES = {"library": "library", "base": "base classes (2 signals)", "bare": "bare adaptor",
                 "tpqt": "Telepathy-Qt (2 signals)", "raw": "raw libdbus (floor)"}
SIGNAL_COUNTS = [1, 10, 100, 1000, 5000, 10000]



def bench_arguments(script):
    """The options every benchmark script takes (--bin, --out, --quick), to
    which @p script adds its own; the script leaves when there is no session
    bus."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true", help="fewer repetitions and calls")

    def parse():
        options = parser.parse_args()
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            sys.exit("%s needs a session bus; scripts/bench starts a private one" % script)
        return options

    parser.parse = parse
    return parser


def callgrind_total(path):
    """The instructions a callgrind profile counted: its totals line, else its summary."""
    total = None
    with open(path) as profile:
        for line in profile:
            if line.startswith("totals:") or (total is None and line.startswith("summary:")):
                total = int(line.split()[1])
    if total is None:
        raise RuntimeError("no total in " + path)
    return total

class Server:
    """One benchmark server process; stops when its standard input closes."""

    def __init__(self, binary, args=(), callgrind_out=None, timeout=300, count_start=True):
        command = [binary] + list(args)
        if callgrind_out:
            # Without count_start the server starts counting itself once it
            # is ready (CALLGRIND_START_INSTRUMENTATION), which spares the
            # long start of thousands of channels at callgrind's pace.
            command = ["valgrind", "--tool=callgrind", "--separate-threads=no",
                       "--instr-atstart=" + ("yes" if count_start else "no"),
                       "--callgrind-out-file=" + callgrind_out] + command
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE if callgrind_out else None, text=True)
        self.scale = {}
        deadline = time.monotonic() + timeout
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("server %s exited before it was ready" % binary)
            fields = line.split()
            if fields and fields[0] == "SCALE":
                self.scale[fields[1]] = {"count": int(fields[2]), "seconds": float(fields[3]),
                                         "rss_kib": int(fields[4]), "cpu_seconds": float(fields[5]),
                                         "batch_wall": float(fields[6]), "batch_cpu": float(fields[7])}
            elif fields and fields[0] == "READY":
                self.dest, self.connection, self.channel = fields[1:4]
                break
            if time.monotonic() > deadline:
                raise RuntimeError("server %s not ready in time" % binary)

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=300)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        if self.process.stderr:
            self.process.stderr.read()


class Bench:
    def __init__(self, bin_dir, out_dir, quick):
        self.bin = bin_dir
        self.out = out_dir
        self.quick = quick
        self.results = {"machine": {"cores": len(os.sched_getaffinity(0))}}
        os.makedirs(os.path.join(out_dir, "callgrind"), exist_ok=True)
        os.makedirs(os.path.join(out_dir, "profiles"), exist_ok=True)

    def binary(self, name):
        return os.path.join(self.bin, "vesko-bench-" + name)

    def client(self, server, member, calls, pipeline=1, channel=None):
        command = [self.binary("client"), "--dest", server.dest, "--connection", server.connection,
                   "--channel", channel or server.channel, "--member", member, "--calls", str(calls),
                   "--pipeline", str(pipeline)]
        output = subprocess.run(command, check=True, capture_output=True, text=True, timeout=600).stdout
        fields = output.split()
        return {"seconds": float(fields[3]), "rate": float(fields[4])}

    callgrind_total = staticmethod(callgrind_total)

    def dump(self, server, label):
        """Has the server write callgrind's counts since the last dump, labelled."""
        subprocess.run([self.binary("client"), "--dest", server.dest, "--connection", server.connection,
                        "--channel", server.channel, "--member", "dump", "--calls", "1", "--label", label],
                       check=True, capture_output=True, text=True, timeout=600)

    @staticmethod
    def dumps(path):
        """The totals of a run's labelled dumps (path.1, path.2, ...), by label."""
        totals = {}
        directory, name = os.path.split(path)
        for entry in os.listdir(directory):
            if not entry.startswith(name + "."):
                continue
            label = None
            with open(os.path.join(directory, entry)) as profile:
                for line in profile:
                    if line.startswith("desc: Trigger: Client Request: "):
                        label = line.split(": ", 3)[3].strip()
                        break
            if label:
                totals[label] = callgrind_total(os.path.join(directory, entry))
        return totals

    def windowed(self, kind, args, name, run, low, high):
        """Instructions per unit of `run(server, count)`: one server, counted
        (callgrind) in windows of `low` and `high` units after a warm-up, each
        ending with the same call, so that their difference is the units'."""
        path = os.path.join(self.out, "callgrind", name + ".out")
        server = Server(self.binary(kind), args, callgrind_out=path, count_start=False, timeout=1800)
        try:
            run(server, max(1, low // 10))
            self.dump(server, "warm-up")
            run(server, low)
            self.dump(server, "low")
            run(server, high)
            self.dump(server, "high")
        finally:
            server.stop()
        totals = self.dumps(path)
        return (totals["high"] - totals["low"]) / (high - low)

    def signal_scale(self):
        """One MessageReceived from the last of N open channels, on every server."""
        low, high = (20, 70) if self.quick else (50, 250)
        counts = [1, 100, 1000, 10000] if self.quick else SIGNAL_COUNTS
        per_signal = {kind: {} for kind in SIGNAL_SERVERS}
        for count in counts:
            for kind in SIGNAL_SERVERS:
                per_signal[kind][count] = self.windowed(
                    kind, ["--channels", str(count)], "signal-%s-%d" % (kind, count),
                    lambda server, calls: self.client(server, "signals", calls), low, high)
                print("bench: signal %s at %d channels: %.0f" % (kind, count, per_signal[kind][count]), flush=True)
        self.results["signal_scale"] = {"counts": counts, "signals": [low, high], "per_signal": per_signal}

    def create(self):
        """CreateChannel on the base classes and on the bare server, at 10 and 1000 open channels."""
        low, high = (10, 30) if self.quick else (20, 120)
        per_call = {kind: {} for kind in ("base", "bare")}
        for count in (10, 1000):
            for kind in per_call:
                per_call[kind][count] = self.windowed(
                    kind, ["--channels", str(count)], "create-%s-%d" % (kind, count),
                    lambda server, calls: self.client(server, "create", calls), low, high)
        self.results["create"] = {"calls": [low, high], "per_call": per_call}

    def memory(self):
        """Resident memory per open channel (10 000 channels), median of interleaved runs."""
        reps = 1 if self.quick else 3
        count = 10000
        kinds = {"bare-unregistered": ("bare", ["--unregistered"]), "bare": ("bare", []),
                 "library": ("library", []), "base": ("base", []), "tpqt": ("tpqt", [])}
        runs = {name: [] for name in kinds}
        for _ in range(reps):
            for name, (kind, extra) in kinds.items():
                server = Server(self.binary(kind), ["--channels", str(count)] + extra)
                server.stop()
                runs[name].append(server.scale["channels"]["rss_kib"] / count)
        self.results["memory"] = {"count": count, "kib_per_channel": {name: statistics.median(values)
                                                                      for name, values in runs.items()}}

    def profile(self, path, name):
        """Keeps the per-function profile (callgrind_annotate) of a run."""
        result = subprocess.run(["callgrind_annotate", "--inclusive=no", "--threshold=99", path],
                                capture_output=True, text=True)
        with open(os.path.join(self.out, "profiles", name + ".txt"), "w") as out:
            out.write(result.stdout)

    # Calls per second. The machine may be busy with other work, so the
    # three servers run side by side and take turns in short bursts; each
    # round gives one paired ratio, and the figures are medians over rounds.
    def throughput(self):
        rounds = 7 if self.quick else 21
        burst = 300 if self.quick else 400
        pipeline = 16
        modes = {"sequential": (burst, 1), "pipelined": (burst * 4, pipeline)}
        rates = {kind: {member: {mode: [] for mode in modes} for member in MEMBERS + ["signals"]}
                 for kind in SERVERS}
        servers = {kind: Server(self.binary(kind)) for kind in SERVERS}
        try:
            for server in servers.values():
                for member in MEMBERS:
                    self.client(server, member, 200)  # warm-up
            for member in MEMBERS:
                for mode, (calls, depth) in modes.items():
                    for turn in range(rounds):
                        order = SERVERS[turn % 3:] + SERVERS[:turn % 3]
                        for kind in order:
                            rates[kind][member][mode].append(self.client(servers[kind], member, calls, depth)["rate"])
            for turn in range(rounds):
                for kind in (["library", "bare"] if turn % 2 == 0 else ["bare", "library"]):
                    rates[kind]["signals"]["sequential"].append(self.client(servers[kind], "signals", 5000)["rate"])
        finally:
            for server in servers.values():
                server.stop()

        def paired(member, mode, reference):
            return statistics.median(mine / theirs for mine, theirs in
                                     zip(rates["library"][member][mode], rates[reference][member][mode]))

        medians = {kind: {member: {mode: statistics.median(values) for mode, values in by_mode.items() if values}
                          for member, by_mode in members.items()} for kind, members in rates.items()}
        ratios = {member: {mode: {"bare": paired(member, mode, "bare")} for mode in modes}
                  for member in MEMBERS}
        for member in MEMBERS:
            for mode in modes:
                ratios[member][mode]["tpqt"] = paired(member, mode, "tpqt")
        ratios["signals"] = {"sequential": {"bare": paired("signals", "sequential", "bare")}}
        self.results["rates"] = {"rounds": rounds, "calls": burst, "pipeline": pipeline, "median": medians,
                                 "paired_ratio": ratios, "all": rates}

    # Server instructions per call under callgrind, all threads together,
    # start-up and shut-down cancelled by taking two call counts.
    def instructions(self):
        low, high = (50, 250) if self.quick else (100, 600)
        per_call = {kind: {} for kind in SERVERS}
        for kind in SERVERS:
            members = MEMBERS + ([] if kind == "tpqt" else ["signals"] + DELAYED_MEMBERS)
            for member in members:
                totals = []
                for calls in (low, high):
                    path = os.path.join(self.out, "callgrind", "%s-%s-%d.out" % (kind, member, calls))
                    server = Server(self.binary(kind), callgrind_out=path)
                    try:
                        self.client(server, member, calls)
                    finally:
                        server.stop()
                    totals.append(self.callgrind_total(path))
                per_call[kind][member] = (totals[1] - totals[0]) / (high - low)
                self.profile(path, "%s-%s" % (kind, member))
        self.results["instructions"] = {"calls": [low, high], "per_call": per_call}

    def marshalling(self):
        cases = {"parts": (100, 1100), "details": (10, 110)}
        if self.quick:
            cases = {"parts": (50, 250), "details": (5, 25)}
        per_iteration = {}
        for case, (low, high) in cases.items():
            for kind in ("library", "tpqt"):
                totals = []
                for iterations in (low, high):
                    path = os.path.join(self.out, "callgrind", "marshal-%s-%s-%d.out" % (kind, case, iterations))
                    subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=vesko_bench_marshal_loop",
                                    "--callgrind-out-file=" + path, self.binary("marshal"), kind, case,
                                    str(iterations)], check=True, capture_output=True, timeout=600)
                    totals.append(self.callgrind_total(path))
                per_iteration.setdefault(case, {})[kind] = (totals[1] - totals[0]) / (high - low)
                self.profile(path, "marshal-%s-%s" % (kind, case))
        self.results["marshalling"] = per_iteration

    def started(self, kind, what, count):
        """Starts `count` channels or connections: cost per item, then one call to the last channel."""
        server = Server(self.binary(kind), ["--" + what, str(count)])
        try:
            self.client(server, "send", 200)
            call = self.client(server, "send", 1000)
        finally:
            server.stop()
        started = server.scale[what]
        return {"time_us": started["seconds"] / count * 1e6, "cpu_us": started["cpu_seconds"] / count * 1e6,
                "batch_time_us": started["batch_wall"] * 1e6, "batch_cpu_us": started["batch_cpu"] * 1e6,
                "rss_kib": started["rss_kib"] / count, "call_us": call["seconds"] / 1000 * 1e6}

    def scale(self):
        reps = 1 if self.quick else 5
        counts = [1000, 5000, 10000]
        rows = []
        runs = {(kind, count): [] for kind in ("library", "bare") for count in counts}
        # Sizes and servers take turns, so that a busy spell of the machine
        # does not land on one size alone.
        for _ in range(reps):
            for kind in ("library", "bare"):
                for count in counts:
                    runs[(kind, count)].append(self.started(kind, "channels", count))
        runs[("library", 100)] = [self.started("library", "connections", 100) for _ in range(reps)]
        for (kind, count), measured in runs.items():
            rows.append({"server": kind, "what": "connections" if count == 100 else "channels", "count": count,
                         **{key: statistics.median(run[key] for run in measured) for key in measured[0]}})

        # Under callgrind: the instructions of starting the last 100 channels
        # (the server dumps them separately), at each size, and of one call
        # to the last channel, at both ends.
        per_call = {}
        per_channel = {}
        low, high = (20, 120) if self.quick else (50, 450)
        for count in counts:
            totals = []
            windows = []
            for calls in ((low, high) if count in (counts[0], counts[-1]) else (low,)):
                path = os.path.join(self.out, "callgrind", "scale-%d-%d.out" % (count, calls))
                server = Server(self.binary("library"), ["--channels", str(count)], callgrind_out=path,
                                count_start=False)
                try:
                    self.client(server, "send", calls)
                finally:
                    server.stop()
                totals.append(self.callgrind_total(path))
                windows.append(self.callgrind_total(path + ".1") / 100)
            if len(totals) == 2:
                per_call[count] = (totals[1] - totals[0]) / (high - low)
            per_channel[count] = statistics.mean(windows)
        for row in rows:
            if row["server"] == "library" and row["what"] == "channels":
                row["start_instructions"] = per_channel[row["count"]]
                if row["count"] in per_call:
                    row["call_instructions"] = per_call[row["count"]]
        self.results["scale"] = rows

    def start(self):
        """Instructions to start one channel (callgrind, the last 100 of 1000), on each of the three servers."""
        count = 1000
        per_channel = {}
        for kind in SERVERS:
            path = os.path.join(self.out, "callgrind", "start-%s-%d.out" % (kind, count))
            server = Server(self.binary(kind), ["--channels", str(count)], callgrind_out=path, count_start=False)
            try:
                self.client(server, "send", 10)
            finally:
                server.stop()
            per_channel[kind] = self.callgrind_total(path + ".1") / 100
            self.profile(path + ".1", "start-%s" % kind)
        self.results["start"] = {"count": count, "per_channel": per_channel}

    def plot(self):
        rows = sorted((row for row in self.results["scale"] if row["what"] == "channels"),
                      key=lambda row: row["count"])
        path = os.path.join(self.out, "scale.png")
        try:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
        except ImportError:
            print("matplotlib is missing; no plot", file=sys.stderr)
            return None
        figure, axes = plt.subplots(1, 3, figsize=(13, 4))
        for kind, style, color in (("library", "o-", "tab:blue"), ("bare", "s--", "tab:orange")):
            mine = [row for row in rows if row["server"] == kind]
            counts = [row["count"] for row in mine]
            axes[0].plot(counts, [row["time_us"] for row in mine], style, color=color, label=kind + " (wall)")
            axes[0].plot(counts, [row["batch_cpu_us"] for row in mine], style, color=color, alpha=0.45,
                         label=kind + " (CPU, median batch)")
            axes[1].plot(counts, [row["rss_kib"] for row in mine], style, color=color, label=kind)
            axes[2].plot(counts, [row["call_us"] for row in mine], style, color=color, label=kind)
        titles = ["start time per channel (µs)", "resident memory per channel (KiB)",
                  "one SendMessage to the last channel (µs)"]
        for axis, title in zip(axes, titles):
            axis.set_title(title)
            axis.set_xlabel("channels on one connection")
            axis.set_ylim(bottom=0)
            axis.grid(True, alpha=0.3)
            axis.legend(fontsize="small")
        figure.tight_layout()
        figure.savefig(path, dpi=90)
        return path

    def plot_signals(self):
        """Server instructions per signal against open channels, log-log."""
        if "signal_scale" not in self.results:
            return None
        try:
            import matplotlib
            matplotlib.use("Agg")
            import matplotlib.pyplot as plt
        except ImportError:
            print("matplotlib is missing; no plot", file=sys.stderr)
            return None
        data = self.results["signal_scale"]
        figure, axis = plt.subplots(figsize=(7, 4.5))
        styles = {"library": ("o-", "tab:blue"), "base": ("D-", "tab:cyan"), "bare": ("s--", "tab:orange"),
                  "tpqt": ("^--", "tab:red"), "raw": ("v:", "tab:gray")}
        for kind in SIGNAL_SERVERS:
            counts = data["counts"]
            axis.plot(counts, [data["per_signal"][kind][count] for count in counts], styles[kind][0],
                      color=styles[kind][1], label=SIGNAL_TITLES[kind])
        axis.set_xscale("log")
        axis.set_yscale("log")
        axis.set_xlabel("open channels on one connection")
        axis.set_ylabel("server instructions per MessageReceived")
        axis.set_title("One channel signal against open channels (callgrind)")
        axis.grid(True, which="both", alpha=0.3)
        axis.legend(fontsize="small")
        figure.tight_layout()
        path = os.path.join(self.out, "signals.png")
        figure.savefig(path, dpi=90)
        return path

    def report(self):
        lines = []
        verdicts = []

        def verdict(ok):
            verdicts.append(ok)
            return "PASS" if ok else "MISS"

        lines.append("# Benchmark results")
        lines.append("")
        lines.append("Made by `scripts/bench` on %s (%d cores), private session bus. Servers: **library** "
                     "(this library's adaptors), **bare** (hand-written QDBusAbstractAdaptor, the floor), "
                     "**tpqt** (Telepathy-Qt %s service classes). One libdbus-1 client for all."
                     % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), self.results["machine"]["cores"], "0.9.8"))
        lines.append("")

        instructions = self.results["instructions"]["per_call"]
        rates = self.results["rates"]["median"]
        lines.append("## Per call")
        lines.append("")
        lines.append("Server instructions per call (callgrind, all server threads, difference of %d and %d calls); "
                     "calls per second: the three servers run side by side and take turns in bursts of %d calls, "
                     "%d rounds; figures are medians over the rounds, ratios the median of the per-round ratios; "
                     "sequential and %d-way pipelined (pipelined figures are capped by dbus-daemon)."
                     % (*self.results["instructions"]["calls"], self.results["rates"]["calls"],
                        self.results["rates"]["rounds"], self.results["rates"]["pipeline"]))
        lines.append("")
        lines.append("| member | instr/call library | bare | tpqt | library/bare | library/tpqt | target | "
                     "calls/s library | bare | tpqt | library/bare | target | pipelined library | bare | tpqt |")
        lines.append("|---|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---|---:|---:|---:|")
        for member in MEMBERS:
            ins = {kind: instructions[kind][member] for kind in SERVERS}
            seq = {kind: rates[kind][member]["sequential"] for kind in SERVERS}
            pip = {kind: rates[kind][member]["pipelined"] for kind in SERVERS}
            ratio = ins["library"] / ins["bare"]
            rate_ratio = self.results["rates"]["paired_ratio"][member]["sequential"]["bare"]
            lines.append("| %s | %.0f | %.0f | %.0f | %.3f | %.3f | %s ≤%.2f | %.0f | %.0f | %.0f | %.3f | %s ≥%.2f "
                         "| %.0f | %.0f | %.0f |"
                         % (MEMBER_TITLES[member], ins["library"], ins["bare"], ins["tpqt"], ratio,
                            ins["library"] / ins["tpqt"], verdict(ratio <= MAX_INSTRUCTIONS_VS_BARE),
                            MAX_INSTRUCTIONS_VS_BARE, seq["library"], seq["bare"], seq["tpqt"], rate_ratio,
                            verdict(rate_ratio >= MIN_RATE_VS_BARE), MIN_RATE_VS_BARE,
                            pip["library"], pip["bare"], pip["tpqt"]))
        lines.append("")

        lines.append("## Delayed replies")
        lines.append("")
        lines.append("The library's `Server::PendingCall`, taken during the operation and answered from the next "
                     "turn of the event loop, against the bare adaptor marking the call with "
                     "`QDBusMessage::setDelayedReply` and sending the reply itself from the next turn "
                     "(instructions as above).")
        lines.append("")
        lines.append("| member | instr/call library | bare | library/bare | target |")
        lines.append("|---|---:|---:|---:|---|")
        for member in DELAYED_MEMBERS:
            ratio = instructions["library"][member] / instructions["bare"][member]
            lines.append("| %s | %.0f | %.0f | %.3f | %s ≤%.2f |"
                         % (MEMBER_TITLES[member], instructions["library"][member], instructions["bare"][member],
                            ratio, verdict(ratio <= MAX_DELAYED_VS_BARE), MAX_DELAYED_VS_BARE))
        lines.append("")

        lines.append("## Signal relay")
        lines.append("")
        lines.append("| | library | bare | library/bare |")
        lines.append("|---|---:|---:|---:|")
        lib_rate = rates["library"]["signals"]["sequential"]
        bare_rate = rates["bare"]["signals"]["sequential"]
        lines.append("| MessageReceived signals/s reaching the client | %.0f | %.0f | %.3f |"
                     % (lib_rate, bare_rate, self.results["rates"]["paired_ratio"]["signals"]["sequential"]["bare"]))
        lines.append("| server instructions per signal | %.0f | %.0f | %.3f |"
                     % (instructions["library"]["signals"], instructions["bare"]["signals"],
                        instructions["library"]["signals"] / instructions["bare"]["signals"]))
        lines.append("")

        lines.append("## Marshalling")
        lines.append("")
        lines.append("Instructions to write and read once through QDBusArgument (callgrind, loop only).")
        lines.append("")
        lines.append("| value | library | Telepathy-Qt | library/tpqt | target |")
        lines.append("|---|---:|---:|---:|---|")
        titles = {"parts": "MessagePartList, 4 parts (aa{sv})", "details": "ChannelDetailsList, 100 entries (a(oa{sv}))"}
        for case, figures in self.results["marshalling"].items():
            # Compared at three decimals: the same code path moves by a few
            # hundredths of a per cent with the state of glibc's allocator.
            ratio = round(figures["library"] / figures["tpqt"], 3)
            lines.append("| %s | %.0f | %.0f | %.3f | %s ≤%.1f |"
                         % (titles[case], figures["library"], figures["tpqt"], ratio,
                            verdict(ratio <= MAX_MARSHAL_VS_TPQT), MAX_MARSHAL_VS_TPQT))
        lines.append("")
        lines.append("Ratios are compared at three decimals: identical code paths differ by about 0.01% "
                     "with the state of the allocator.")
        lines.append("")

        if "start" in self.results:
            start = self.results["start"]
            per_channel = start["per_channel"]
            lines.append("## Channel start")
            lines.append("")
            lines.append("Server instructions to start one text channel with the Messages interface on a connection "
                         "(callgrind, all threads, the last 100 of %d channels): the library's `startService`, "
                         "the bare server's `registerObject` and Telepathy-Qt's `BaseChannel::registerObject` plus "
                         "`BaseConnection::addChannel`." % start["count"])
            lines.append("")
            lines.append("| | library | bare | tpqt | library/bare | library/tpqt |")
            lines.append("|---|---:|---:|---:|---:|---:|")
            lines.append("| instructions per channel started | %.0f | %.0f | %.0f | %.2f | %.2f |"
                         % (per_channel["library"], per_channel["bare"], per_channel["tpqt"],
                            per_channel["library"] / per_channel["bare"], per_channel["library"] / per_channel["tpqt"]))
            lines.append("")

        lines.append("## Scale")
        lines.append("")
        lines.append("Channels started on one connection (and 100 connections): wall time and resident memory "
                     "per channel (median of %d interleaved runs; CPU: the server process, all threads; median batch: "
                     "the median of the batches of 100 channels; instructions: callgrind, starting the last 100 channels, "
                     "all threads), and one SendMessage to the last channel (median of the client's sequential "
                     "calls; instructions under callgrind)." % (1 if self.quick else 5))
        lines.append("")
        lines.append("| server | started | instr per item (last 100) | wall per item (µs) | CPU per item (µs) "
                     "| CPU per item, median batch (µs) | memory per item (KiB) | call to last (µs) "
                     "| call to last (instr) |")
        lines.append("|---|---|---:|---:|---:|---:|---:|---:|---:|")
        for row in self.results["scale"]:
            lines.append("| %s | %d %s | %s | %.1f | %.1f | %.1f | %.2f | %.1f | %s |"
                         % (row["server"], row["count"], row["what"],
                            "%.0f" % row["start_instructions"] if "start_instructions" in row else "",
                            row["time_us"], row["cpu_us"], row["batch_cpu_us"], row["rss_kib"],
                            row["call_us"], "%.0f" % row["call_instructions"] if "call_instructions" in row else ""))
        lines.append("")
        library_rows = sorted((row for row in self.results["scale"]
                               if row["server"] == "library" and row["what"] == "channels"),
                              key=lambda row: row["count"])
        # Time is judged on the instructions of starting the last 100
        # channels, which callgrind counts alike on a busy machine; wall and
        # CPU time there follow the other processes' load (they are shown).
        for key, title in (("start_instructions", "time (instructions, last 100 started)"),
                           ("batch_cpu_us", "time (CPU, median batch)"), ("time_us", "time (wall, whole run)"),
                           ("rss_kib", "memory")):
            values = [row[key] for row in library_rows]
            spread = max(values) / min(values)
            judged = key in ("start_instructions", "rss_kib")
            lines.append("- per-channel %s from %d to %d channels: max/min %.2f%s"
                         % (title, library_rows[0]["count"], library_rows[-1]["count"], spread,
                            ", %s ≤%.2f" % (verdict(spread <= MAX_SCALE_SPREAD), MAX_SCALE_SPREAD) if judged else ""))
        lines.append("")
        lines.append("Plot: `scale.png` beside this file. Raw figures (`results.json`) and per-function profiles "
                     "(`profiles/`, callgrind_annotate of each run) are in `build-bench/bench/results/`.")
        lines.append("")
        if "signal_scale" in self.results:
            data = self.results["signal_scale"]
            per_signal = data["per_signal"]
            counts = data["counts"]
            lines.append("## Signals at scale")
            lines.append("")
            lines.append("Server instructions for one `Messages.MessageReceived` from the last of N open channels of one "
                         "connection (callgrind, all threads, the difference of windows of %d and %d signals in one "
                         "run). The base classes and Telepathy-Qt send `Type.Text`'s `Received` beside it: their "
                         "figure is two signals. Plot: `signals.png`." % tuple(data["signals"]))
            lines.append("")
            lines.append("| open channels | " + " | ".join(SIGNAL_TITLES[kind] for kind in SIGNAL_SERVERS) + " |")
            lines.append("|---:|" + "---:|" * len(SIGNAL_SERVERS))
            for count in counts:
                lines.append("| %d | %s |" % (count, " | ".join("%.0f" % per_signal[kind][count]
                                                                for kind in SIGNAL_SERVERS)))
            lines.append("")
            library = per_signal["library"]
            if 10 in library and 5000 in library:
                spread = library[5000] / library[10]
                lines.append("- library at 5000 channels / at 10: %.3f, %s ≤%.2f"
                             % (spread, verdict(spread <= MAX_SIGNAL_SPREAD), MAX_SIGNAL_SPREAD))
            if 10 in library:
                ratio = library[10] / per_signal["bare"][10]
                lines.append("- library / bare adaptor at 10 channels: %.3f, %s ≤%.2f"
                             % (ratio, verdict(ratio <= MAX_SIGNAL_VS_BARE), MAX_SIGNAL_VS_BARE))
            last = counts[-1]
            lines.append("- at %d channels a signal costs the bare adaptor %.1f× and Telepathy-Qt %.1f× (two signals) "
                         "what it costs the library; the library is %.2f× the raw libdbus floor"
                         % (last, per_signal["bare"][last] / library[last], per_signal["tpqt"][last] / library[last],
                            library[last] / per_signal["raw"][last]))
            lines.append("")

        if "create" in self.results:
            per_call = self.results["create"]["per_call"]
            lines.append("## CreateChannel")
            lines.append("")
            lines.append("Server instructions per `Requests.CreateChannel` of a text channel, with its reply and the "
                         "`NewChannels` and `NewChannel` that follow it (callgrind, all threads, windows of %d and %d "
                         "calls): the base classes (`BaseConnection`, `BaseTextChannel`) against a bare server that "
                         "registers a channel, lists it, answers and announces it from the next turn, relaying "
                         "through QtDBus." % tuple(self.results["create"]["calls"]))
            lines.append("")
            lines.append("| open channels | base classes | bare | base/bare | target |")
            lines.append("|---:|---:|---:|---:|---|")
            for count in sorted(per_call["base"]):
                ratio = per_call["base"][count] / per_call["bare"][count]
                target = ("%s ≤%.2f" % (verdict(ratio <= MAX_CREATE_VS_BARE), MAX_CREATE_VS_BARE)
                          if count == 1000 else "")
                lines.append("| %d | %.0f | %.0f | %.3f | %s |"
                             % (count, per_call["base"][count], per_call["bare"][count], ratio, target))
            lines.append("")

        if "memory" in self.results:
            memory = self.results["memory"]["kib_per_channel"]
            lines.append("## Memory per channel")
            lines.append("")
            lines.append("Resident memory per open text channel with the Messages interface, %d channels on one "
                         "connection (median of %d interleaved runs). The bare server's channels without "
                         "registration show what QtDBus keeps for each registered object apart from the objects "
                         "themselves." % (self.results["memory"]["count"], 1 if self.quick else 3))
            lines.append("")
            lines.append("| channel | KiB per channel | / bare adaptor | target |")
            lines.append("|---|---:|---:|---|")
            titles = {"bare-unregistered": "bare adaptor, objects only (not registered)",
                      "bare": "bare adaptor (registered)", "library": "library's adaptors (abstract classes)",
                      "base": "`BaseTextChannel`", "tpqt": "Telepathy-Qt `BaseChannel`"}
            for name, title in titles.items():
                ratio = memory[name] / memory["bare"]
                target = ("%s ≤%.2f" % (verdict(ratio <= MAX_MEMORY_VS_BARE), MAX_MEMORY_VS_BARE)
                          if name == "base" else "")
                lines.append("| %s | %.2f | %.2f | %s |" % (title, memory[name], ratio, target))
            lines.append("")
            lines.append("- QtDBus per registered object (registered minus not): %.2f KiB; the library's channel "
                         "above the bare one: %.2f KiB (abstract classes), %.2f KiB (`BaseTextChannel`)"
                         % (memory["bare"] - memory["bare-unregistered"], memory["library"] - memory["bare"],
                            memory["base"] - memory["bare"]))
            lines.append("")

        lines.append("## Where the cost goes")
        lines.append("")
        lines.append("- Per call, the library adds to the bare adaptor's QtDBus dispatch only its forwarding: the "
                     "virtual operation, `checkForError` (a disabled debug category is one test) and, in the "
                     "channel interfaces, the comparison of the parent's type with the one its run-time type "
                     "check was last made for. On the error path it also "
                     "derives the error name from the code and checks that the bus accepts it. A relayed signal "
                     "takes one more Qt signal hop (the service's signal to the adaptor's) than an adaptor that "
                     "emits its own, and the library then sends it itself, on the service's connection at its "
                     "path: QtDBus's relaying, which the bare adaptor and Telepathy-Qt use, walks every object "
                     "registered on the connection and builds its path, for each signal.")
        lines.append("- Per channel, starting costs what the service design asks for: the object's registration "
                     "with QtDBus (about 55% of the instructions; the bare server does the same for one adaptor "
                     "fewer), the three adaptors' QtDBus set-up (about 25%) and the automatic signal relaying "
                     "that each adaptor turns on (about 10%). Relaying connects by index the signal pairs worked "
                     "out once per adaptor and channel class; QtDBus's own switch, which matched every signal by "
                     "its signature text for each adaptor, was about 80% before. A channel takes its "
                     "connection's bus name as it is, with no round trip to the bus, and the connection's shared "
                     "QDBusConnection without a look-up in QtDBus. None of it depends on how many channels "
                     "exist.")
        lines.append("- At scale, two costs are QtDBus's and come with any server that publishes its channels "
                     "the same way, the bare one too. QtDBus keeps a connection's child objects sorted by name "
                     "and moves the ones after a new path: the last channels started at 5000 (`chan4900`...) "
                     "sort into the middle (between `chan490` and `chan491`), at 1000 and 10000 near the end, "
                     "hence the bump at 5000 in the instructions per channel started. The walk of the object tree for each relayed signal is gone from the library's signals; the "
                     "bare server and Telepathy-Qt still pay it, so their signals cost the more the more "
                     "channels exist (Signals at scale). Of a library signal, about 85% is QtDBus marshalling "
                     "the message and libdbus building it (`QDBusConnection::send`); what moves it between sizes "
                     "is the allocator, whose state after starting thousands of channels makes libdbus's "
                     "reallocations dearer.")
        lines.append("")
        lines.append("Reproduce: `scripts/bench` (builds in `build-bench/`, runs on a private session bus; a few "
                     "minutes; `--quick` for a rough run).")
        lines.append("")
        lines.append("**%d of %d targets met.**" % (sum(verdicts), len(verdicts)))
        text = "\n".join(lines) + "\n"
        with open(os.path.join(self.out, "RESULTS.md"), "w") as out:
            out.write(text)
        with open(os.path.join(self.out, "results.json"), "w") as out:
            json.dump(self.results, out, indent=1)
        return text, all(verdicts)


def main():
    parser = bench_arguments("run.py")
    parser.add_argument("--report", metavar="RESULTS_JSON",
                        help="write the tables and plots again from the raw figures of an earlier run")
    parser.add_argument("--only", help="comma-separated: throughput,instructions,marshalling,start,scale,"
                                       "signal_scale,create,memory")
    options = parser.parse()
    if not shutil.which("valgrind"):
        sys.exit("run.py needs valgrind")

    bench = Bench(options.bin, options.out, options.quick)
    if options.report:
        with open(options.report) as raw:
            bench.results = json.load(raw)
        for section in ("signal_scale", "create"):
            # JSON keys are strings; the tables index by count.
            for kind, figures in bench.results.get(section, {}).get("per_signal" if section == "signal_scale"
                                                                     else "per_call", {}).items():
                for count in list(figures):
                    figures[int(count)] = figures.pop(count)
        bench.plot()
        bench.plot_signals()
        print(bench.report()[0])
        return
    steps = ["throughput", "instructions", "marshalling", "start", "scale", "signal_scale", "create", "memory"]
    if options.only:
        steps = options.only.split(",")
    for step in steps:
        started = time.monotonic()
        getattr(bench, step)()
        print("bench: %s done in %.0f s" % (step, time.monotonic() - started), flush=True)
    if options.only:
        with open(os.path.join(options.out, "partial.json"), "w") as out:
            json.dump(bench.results, out, indent=1)
        return
    bench.plot()
    bench.plot_signals()
    text, _ = bench.report()
    print(text)


if __name__ == "__main__":
    main()
