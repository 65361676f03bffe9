#!/usr/bin/env python3
"""Hostile inputs, each in its own process: peak resident memory (from wait4) and the time of
the measured step, against a baseline of the same kind in the same run.

  - a chapter of 8, 64 and 1024 MiB of 80-character lines opened in the window, against the
    same book with only its menu shown;
  - metafile floods (clip-region selections, saved states over a 65,535-entry palette, plain
    records) played at the chapter picture's size, against the same file with one repeat.

Usage: bench/hostile.py BUILD_DIR [PROBE]   (PROBE: another build's probe, for a before row)"""
import os
import subprocess
import sys
import time

build = sys.argv[1]
probe = sys.argv[2] if len(sys.argv) > 2 else os.path.join(build, "bin", "hostile_input_probe")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy",
           CUPS_SERVER="/nonexistent/quire-cups.sock")


def run(mode, size):
    start = time.perf_counter()
    proc = subprocess.Popen([probe, mode, str(size)], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    out = proc.stdout.read().decode().strip()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = (time.perf_counter() - start) * 1000
    step = float(out) if out else float("nan")
    return step, wall, usage.ru_maxrss / 1024, status


def row(what, measured, baseline):
    (ms, _, rss, status), (bms, _, brss, _) = measured, baseline
    print(f"{what:<52} {ms:9.0f} ms {rss:8.0f} MiB | baseline {bms:7.0f} ms {brss:7.0f} MiB"
          f" | extra memory {rss - brss:7.0f} MiB{'' if status == 0 else f' (status {status})'}")


for mib in (8, 64, 1024):
    row(f"open a {mib} MiB chapter", run("chapter", mib), run("menu", mib))
for kind, count in (("clip", 200000), ("palette", 4096), ("records", 44000000)):
    row(f"metafile flood: {count} {kind}", run(kind, count), run(kind, 1))
