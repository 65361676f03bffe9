#!/usr/bin/env python3
"""The portable reader against the dynamically linked one, side by side in one run.

Start-up: process start to the painted menu (the goal's measure), and on to the process's end,
the same book, the reader's own start-up code (reader_startup_probe, linked as the reader is
linked in each build) each way, runs interleaved, on a private Xvfb screen through the
xcb platform, inside a D-Bus session of its own (what a desktop has: without a session bus
both builds would spend their start-up failing to launch one), each run a moment after the last
(started at once, a run waited about 10 ms for its connection while the X server was still
taking down the previous run's window: a cost of the loop, not of either reader). Wall time is the goal's
measure; processor time (user + system) is shown beside it, since it holds steady on a busy
machine where wall time does not. Peak memory (max RSS) of the same runs.
Size: the stripped portable reader and its sections, and what takes its space by the archive it
comes from (the map of quire-reader-parts, the same reader linked without link-time
optimisation).

Usage: bench/portable.py DYNAMIC_BUILD PORTABLE_BUILD [RUNS]
Both builds need QUIRE_BENCH=ON; PORTABLE_BUILD is the one scripts/build-portable makes
(QUIRE_BENCH=ON scripts/build-portable)."""
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import process_timing

if "QUIRE_BENCH_SCREEN" not in os.environ:
    os.environ["QUIRE_BENCH_SCREEN"] = "1"
    session = ["dbus-run-session", "--"] if shutil.which("dbus-run-session") else []
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp"] +
              session + [sys.executable] + sys.argv)

dynamic_build, portable_build = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")


def run(cmd):
    return process_timing.run_to_paint(cmd, env)


def probe(build):
    return os.path.join(build, "bin", "reader_startup_probe")


with tempfile.TemporaryDirectory() as books:
    subprocess.run([os.path.join(dynamic_build, "bin", "make_bench_books"), books], check=True,
                   env=dict(env, QT_QPA_PLATFORM="offscreen"))
    book = os.path.join(books, "ten.book")
    cases = {"dynamic (system Qt 6)": [probe(dynamic_build), book],
             "portable (static Qt 6)": [probe(portable_build), book]}
    times = {name: [] for name in cases}
    painted = {name: [] for name in cases}
    cpu = {name: [] for name in cases}
    memory = {name: [] for name in cases}
    for cmd in cases.values():
        run(cmd)  # warm the file cache
    for _ in range(runs):
        for name, cmd in cases.items():
            # As a book is opened on a desktop: with the X server idle, not still taking down
            # the window of a program that ended a moment ago.
            time.sleep(0.2)
            ms, cpu_ms, mb, painted_ms = run(cmd)
            times[name].append(ms)
            painted[name].append(painted_ms)
            cpu[name].append(cpu_ms)
            memory[name].append(mb)

base = "dynamic (system Qt 6)"
bp, bt, bc, bm = (statistics.median(x[base]) for x in (painted, times, cpu, memory))
print(f"start-up of a book of 10 chapters and a bitmap background, xcb on Xvfb, medians of "
      f"{runs} interleaved runs (load average {os.getloadavg()[0]:.1f}); painted: process start "
      f"to the menu painted; ended: to the process's end")
print(f"{'case':26} {'painted ms':>10} {'ratio':>6} {'goal':>5} {'ended ms':>9} {'ratio':>6} "
      f"{'cpu ms':>7} {'ratio':>6} {'max RSS MB':>11} {'ratio':>6}")
for name in cases:
    p, t, c, m = (statistics.median(x[name]) for x in (painted, times, cpu, memory))
    goal = 0.8 if name != base else None
    verdict = "" if goal is None else ("met" if p / bp <= goal else "NOT MET")
    print(f"{name:26} {p:10.1f} {p / bp:6.2f} {goal or '':>5} {t:9.1f} {t / bt:6.2f} "
          f"{c:7.1f} {c / bc:6.2f} {m:11.1f} {m / bm:6.2f} {verdict}")

reader = os.path.join(portable_build, "bin", "quire-reader")
with tempfile.TemporaryDirectory() as scratch:
    stripped = os.path.join(scratch, "quire-reader")
    shutil.copy(reader, stripped)
    subprocess.run(["strip", stripped], check=True)
    size = os.path.getsize(stripped)
    sections = subprocess.run(["size", "-A", stripped], check=True, capture_output=True,
                              text=True).stdout
print(f"\nportable quire-reader stripped: {size / 2**20:.2f} MiB (goal 12 MiB: "
      f"{'met' if size <= 12 * 2**20 else 'NOT MET'})")
print("its largest sections:")
by_section = [(int(f[1]), f[0]) for f in (line.split() for line in sections.splitlines())
              if len(f) == 3 and f[0].startswith(".") and f[1].isdigit()]
for n, name in sorted(by_section, reverse=True)[:6]:
    print(f"  {name:40} {n / 2**20:6.2f} MiB")

# What takes the space: the ordinary link's map, input sections summed by the archive they
# came from. Link-time optimisation then leaves out what the reader never reaches.
parts = os.path.join(portable_build, "bin", "quire-reader-parts")
link_map = parts + ".map"
if os.path.exists(link_map):
    by_part = collections.Counter()
    section = re.compile(r"^\s*\.(text|rodata|data|data\.rel\.ro|bss)\S*\s+0x[0-9a-f]+\s+"
                         r"0x([0-9a-f]+)\s+(\S+)")
    pending = None
    with open(link_map, errors="replace") as f:
        for line in f:
            m = section.match(line)
            if not m and pending and re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+\S", line):
                m2 = re.match(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S+)", line)
                m = (pending, m2.group(1), m2.group(2))
            elif re.match(r"^\s*\.(text|rodata|data|data\.rel\.ro|bss)\S*\s*$", line):
                pending = line.split()[0]
                continue
            else:
                m = (m.group(1), m.group(2), m.group(3)) if m else None
            pending = None
            if not m or m[0].startswith(".bss"):
                continue
            source = m[2]
            archive = re.sub(r"\(.*", "", os.path.basename(source))
            by_part[archive] += int(m[1], 16)
    total = sum(by_part.values())
    print(f"what takes the space (code, read-only data and data, from the map of the "
          f"{os.path.getsize(parts) / 2**20:.2f} MiB reader linked without link-time "
          f"optimisation):")
    for part, n in by_part.most_common(14):
        print(f"  {part:40} {n / 2**20:6.2f} MiB {100 * n / total:5.1f} %")
