#!/usr/bin/env python3
"""Times commands against each other in turns, all on one processor.

    interleaved.py [--runs N] [--cpu K] NAME=COMMAND [NAME=COMMAND ...]

This VM's two virtual processors can differ in speed by more than half at times, and the speed of
both drifts with the neighbours' load. Running each command's series back to back (as hyperfine
does) lets a short command land in a slow minute and a long one average over several; a ratio
between them then says more about the neighbours than about the programs. Here every round runs
each command once, in turn, pinned to the same processor, and the medians are compared.

Prints, per command, the median wall time, the median and the least processor time (user + system,
from the kernel's accounting of the child), and how many times the first command's median each
one takes. Output goes to /dev/null; a command that fails stops the measurement.
"""

import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(argv):
    """Runs the command once; returns its wall time and processor time (user + system)."""
    start = time.perf_counter()
    # posix_spawn shares the parent's memory until exec instead of copying it, so a parent holding
    # large outputs does not slow its children's start.
    pid = os.posix_spawnp(argv[0], argv, os.environ,
                          file_actions=[(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"{shlex.join(argv)} failed with {code}")
    return wall, usage.ru_utime + usage.ru_stime


def peak_kib(argv):
    """Peak resident memory of one run in KiB, from /usr/bin/time: the kernel counts a child's peak
    from before its exec, so the measuring parent must itself be small."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *argv], check=True,
                       stdout=subprocess.DEVNULL)
        return int(report.read().split()[-1])


def measure(commands, runs, cpu):
    """Times (name, argv) commands in turns on processor `cpu` after one warm-up round; returns
    {name: {"wall": [...], "cpu": [...]}}."""
    os.sched_setaffinity(0, {cpu})  # inherited by every child
    for _, argv in commands:  # warm-up: file cache, dynamic loader cache
        run_once(argv)
    figures = {name: {"wall": [], "cpu": []} for name, _ in commands}
    for _ in range(runs):
        for name, argv in commands:
            wall, cpu_time = run_once(argv)
            figures[name]["wall"].append(wall)
            figures[name]["cpu"].append(cpu_time)
    return figures


def main(args):
    runs, cpu = 7, max(os.sched_getaffinity(0))
    commands = []
    while args:
        arg = args.pop(0)
        if arg == "--runs":
            runs = int(args.pop(0))
        elif arg == "--cpu":
            cpu = int(args.pop(0))
        elif "=" in arg:
            name, command = arg.split("=", 1)
            commands.append((name, shlex.split(command)))
        else:
            sys.exit(__doc__)
    if not commands:
        sys.exit(__doc__)
    figures = measure(commands, runs, cpu)
    walls = {name: f["wall"] for name, f in figures.items()}
    cpus = {name: f["cpu"] for name, f in figures.items()}

    first = commands[0][0]
    base_wall, base_cpu = statistics.median(walls[first]), statistics.median(cpus[first])
    print(f"{runs} rounds on processor {cpu}")
    print(f"{'command':<28} {'wall (median)':>14} {'CPU (median)':>13} {'CPU (least)':>12} {'x first, wall/CPU':>18}")
    for name, _ in commands:
        wall, cpu_time = statistics.median(walls[name]), statistics.median(cpus[name])
        print(f"{name:<28} {wall:>12.3f} s {cpu_time:>11.3f} s {min(cpus[name]):>10.3f} s "
              f"{wall / base_wall:>9.1f} / {cpu_time / base_cpu:.1f}")


if __name__ == "__main__":
    main(sys.argv[1:])
