"""Timing a whole process, for the start-up benchmarks: wall time from start to exit, its
processor time and its peak memory, from wait4."""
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
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    if status != 0:
        sys.exit(f"{cmd} failed: {status}")
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss / 1024
