#!/usr/bin/env python3
"""Whole-process scale benchmark of velto-layout: planted-partition edge lists
of growing size (five edges a node, 80 % of them inside groups) read, laid out
by LinLog Multilevel and written as CSV, on one thread and on every thread.

    bench/scale_bench.py BUILD_DIR [--sizes 100000,1000000,10000000]
                         [--repeat 3] [--one-thread-up-to 1000000] [--work DIR]

BUILD_DIR holds bin/velto-layout and bench/planted_partition_edges; the edge
lists are generated into --work (kept there, several GB at ten million nodes,
never in the repository). Every figure is the median of --repeat runs: wall
time, peak resident memory of the whole process, the reading's rate and the
layout's phases from the report. The report's own measurements (energy, edge
lengths: `reportSeconds`, 14 s at ten million nodes) are not part of a plain
run; "without report" is the wall time less them. Graphviz sfdp on a 20,000-node graph runs
beside each size as the reference of the machine's speed at that minute.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def groups_for(nodes):
    return 20 if nodes <= 100_000 else 50 if nodes <= 1_000_000 else 100


def edge_list(build, work, nodes):
    path = os.path.join(work, f"planted_{nodes}.edges")
    if not os.path.exists(path):
        subprocess.run([os.path.join(build, "bench", "planted_partition_edges"), str(nodes),
                        str(5 * nodes), str(groups_for(nodes)), "0.8", "1", path], check=True)
    return path


def timed(command):
    """Wall seconds and peak resident memory (MB) of one run of `command`."""
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - started
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {error.strip()}")
    return wall, usage.ru_maxrss / 1024


def sfdp_reference(build, work):
    """Seconds of `sfdp -Tplain` on a 20,000-node planted partition, or None without sfdp."""
    if shutil.which("sfdp") is None:
        return None
    dot = os.path.join(work, "planted_20000.gv")
    if not os.path.exists(dot):
        with open(edge_list(build, work, 20_000)) as lines, open(dot, "w") as out:
            out.write("graph {\n")
            for line in lines:
                u, v = line.split()
                out.write(f"{u} -- {v};\n")
            out.write("}\n")
    return timed(["sfdp", "-Tplain", "-o", os.devnull, dot])[0]


def layout_runs(build, path, threads, repeat, work):
    tool = os.path.join(build, "bin", "velto-layout")
    report = os.path.join(work, "report.json")
    runs = []
    for _ in range(repeat):
        wall, peak = timed([tool, path, "-q", "-o", os.path.join(work, "positions.csv"),
                            "--report", report, "-p", f"threads={threads}"])
        with open(report) as text:
            runs.append((wall, peak, json.load(text)))
    runs.sort(key=lambda run: run[0])
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--sizes", default="100000,1000000,10000000")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--one-thread-up-to", type=int, default=1_000_000)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "velto-scale"))
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    print(f"{os.cpu_count()} hardware threads; medians of {args.repeat} runs")
    print(f"{'graph':>18} {'threads':>7} {'wall s':>16} {'without report':>14} {'layout s':>9} "
          f"{'read s':>7} {'read MB/s':>9} {'peak MB':>8} {'sfdp 20k s':>10}")
    for nodes in (int(size) for size in args.sizes.split(",")):
        path = edge_list(args.build, args.work, nodes)
        for threads in ([1] if nodes <= args.one_thread_up_to else []) + [0]:
            reference = sfdp_reference(args.build, args.work)
            runs = layout_runs(args.build, path, threads, args.repeat, args.work)
            wall, peak, report = runs[len(runs) // 2]
            reading = report["reading"]
            print(f"{nodes:>9,} / {5 * nodes:>6,.0f} {threads or os.cpu_count():>7} "
                  f"{wall:>7.2f} ({runs[0][0]:.2f}-{runs[-1][0]:.2f}) "
                  f"{wall - report['reportSeconds']:>14.2f} {report['run']['seconds']:>9.2f} {reading['seconds']:>7.2f} "
                  f"{reading['megabytesPerSecond']:>9.0f} {max(r[1] for r in runs):>8.0f} "
                  f"{reference if reference is not None else float('nan'):>10.2f}")
            if threads == 0:
                for phase in report["run"]["phases"]:
                    print(f"{'':>20}{phase['name']:<18} {phase['seconds']:8.3f} s  "
                          f"{phase['nodes']:>9} nodes {phase['iterations']:>5} iterations")


if __name__ == "__main__":
    main()
