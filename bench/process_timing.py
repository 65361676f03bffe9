"""Timing a whole process, for the start-up benchmarks: wall time from start to exit, its
processor time and its peak memory, from wait4; and, for a probe that says when its window was
painted (bench/QuitAfterPaint.h), the wall time from start to that moment."""
import os
import subprocess
import sys
import time


def run(cmd, env):
    """Runs cmd to its end; returns (milliseconds, max RSS in MB). Exits on a failed run."""
    elapsed, _, rss = run_with_cpu(cmd, env)
    return elapsed, rss


def run_with_cpu(cmd, env):
    """Runs cmd to its end; returns (wall ms, user + system ms, max RSS in MB). Exits on a
    failed run."""
    elapsed, cpu, rss, _ = run_to_paint(cmd, env)
    return elapsed, cpu, rss


def run_to_paint(cmd, env):
    """Runs cmd to its end; returns (wall ms, user + system ms, max RSS in MB, wall ms from the
    start to the painted window, or None when cmd did not say). Exits on a failed run."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE)
    output = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit(f"{cmd} failed: {status}")
    painted = None
    for line in output.decode(errors="replace").splitlines():
        if line.startswith("painted "):
            painted = (int(line.split()[1]) / 1e9 - start) * 1000
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024, painted
