#!/usr/bin/env python3
"""Start-up of the reader, process start to menu painted to quit, under the offscreen platform,
against a minimal Qt Widgets program of fifteen widgets, in the same run, runs interleaved.
Peak memory (max RSS) against the same baseline.
Usage: bench/startup.py BUILD_DIR [RUNS]"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile

import process_timing

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
bins = os.path.join(build, "bin")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")


def run(cmd):
    return process_timing.run(cmd, env)


with tempfile.TemporaryDirectory() as books:
    subprocess.run([os.path.join(bins, "make_bench_books"), books], check=True, env=env)
    cases = {
        "baseline: 15-widget window": [os.path.join(bins, "minimal_window_probe")],
        "reader, 10 chapters + bitmap background": [os.path.join(bins, "reader_startup_probe"),
                                                    os.path.join(books, "ten.book")],
        "reader, 100,000 chapters": [os.path.join(bins, "reader_startup_probe"),
                                     os.path.join(books, "many.book")],
    }
    times = {name: [] for name in cases}
    memory = {name: [] for name in cases}
    for name, cmd in cases.items():
        run(cmd)  # warm the file cache
    for _ in range(runs):
        for name, cmd in cases.items():
            ms, mb = run(cmd)
            times[name].append(ms)
            memory[name].append(mb)

base = "baseline: 15-widget window"
bt, bm = statistics.median(times[base]), statistics.median(memory[base])
goals = {"reader, 10 chapters + bitmap background": 1.25, "reader, 100,000 chapters": 2.0}
print(f"{'case':42} {'median ms':>10} {'ratio':>6} {'goal':>5} {'max RSS MB':>11} {'ratio':>6}")
for name in cases:
    t, m = statistics.median(times[name]), statistics.median(memory[name])
    goal = goals.get(name)
    verdict = "" if goal is None else ("met" if t / bt <= goal else "NOT MET")
    print(f"{name:42} {t:10.1f} {t / bt:6.2f} {goal or '':>5} {m:11.1f} {m / bm:6.2f} {verdict}")
