#!/usr/bin/env python3
"""The portable reader against the dynamically linked one, side by side in one run.

Start-up: process start to menu painted to quit, the same book, the reader's own start-up code
(reader_startup_probe) linked each way, runs interleaved, on a private Xvfb screen through the
xcb platform (what a desktop does). Peak memory (max RSS) of the same runs.
Size: the stripped portable reader, and what takes its space (from the link map).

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

import process_timing

if "QUIRE_BENCH_SCREEN" not in os.environ:
    os.environ["QUIRE_BENCH_SCREEN"] = "1"
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp",
                           sys.executable] + sys.argv)

dynamic_build, portable_build = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
env = dict(os.environ, QT_QPA_PLATFORM="xcb", SDL_AUDIODRIVER="dummy")


def run(cmd):
    return process_timing.run(cmd, env)


def probe(build):
    return os.path.join(build, "bin", "reader_startup_probe")


with tempfile.TemporaryDirectory() as books:
    subprocess.run([os.path.join(dynamic_build, "bin", "make_bench_books"), books], check=True,
                   env=dict(env, QT_QPA_PLATFORM="offscreen"))
    book = os.path.join(books, "ten.book")
    cases = {"dynamic (system Qt 6)": [probe(dynamic_build), book],
             "portable (static Qt 6)": [probe(portable_build), book]}
    times = {name: [] for name in cases}
    memory = {name: [] for name in cases}
    for cmd in cases.values():
        run(cmd)  # warm the file cache
    for _ in range(runs):
        for name, cmd in cases.items():
            ms, mb = run(cmd)
            times[name].append(ms)
            memory[name].append(mb)

base = "dynamic (system Qt 6)"
bt, bm = statistics.median(times[base]), statistics.median(memory[base])
print(f"start-up to the painted menu, 10 chapters and a bitmap background, xcb on Xvfb, "
      f"medians of {runs} interleaved runs")
print(f"{'case':26} {'median ms':>10} {'ratio':>6} {'goal':>5} {'max RSS MB':>11} {'ratio':>6}")
for name in cases:
    t, m = statistics.median(times[name]), statistics.median(memory[name])
    goal = 0.8 if name != base else None
    verdict = "" if goal is None else ("met" if t / bt <= goal else "NOT MET")
    print(f"{name:26} {t:10.1f} {t / bt:6.2f} {goal or '':>5} {m:11.1f} {m / bm:6.2f} {verdict}")

reader = os.path.join(portable_build, "bin", "quire-reader")
with tempfile.TemporaryDirectory() as scratch:
    stripped = os.path.join(scratch, "quire-reader")
    shutil.copy(reader, stripped)
    subprocess.run(["strip", stripped], check=True)
    size = os.path.getsize(stripped)
print(f"\nportable quire-reader stripped: {size / 2**20:.2f} MiB (goal 12 MiB: "
      f"{'met' if size <= 12 * 2**20 else 'NOT MET'})")

# What takes the space: the link map's input sections, summed by the archive they came from.
link_map = reader + ".map"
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
    print("what takes the space (code, read-only data and data, from the link map):")
    for part, n in by_part.most_common(14):
        print(f"  {part:40} {n / 2**20:6.2f} MiB {100 * n / total:5.1f} %")
