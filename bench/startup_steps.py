#!/usr/bin/env python3
"""Start-up of the reader step by step, from process start to the painted menu, under the
offscreen platform, against a bare Qt Widgets window of fifteen widgets in the same run, runs
interleaved. Each probe prints a mark per step (bench/StepClock.h): wall time is measured from
the moment this script started the process, processor time from the process's own clock (the
machine is shared, so processor time shows what a loaded machine hides in wall time). Prints a
Markdown table of median step times and the ratios of the totals to the bare window's.
Usage: bench/startup_steps.py BUILD_DIR [RUNS] [EARLIER_PROBE]
EARLIER_PROBE: a reader_steps_probe built from earlier sources, timed in the same runs, so a
change is shown before and after on one machine state."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
earlier = sys.argv[3] if len(sys.argv) > 3 else None
bins = os.path.join(build, "bin")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
BARE = "bare window (15 widgets)"


def run(cmd):
    """Runs cmd to its end; returns ([(step, wall ms from start, cpu ms)], exit cpu ms)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE)
    output = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{cmd} failed: {status}")
    steps = []
    for line in output.decode(errors="replace").splitlines():
        words = line.split()
        if words and words[0] == "step":
            wall, cpu = int(words[-2]) / 1e9, int(words[-1]) / 1e6
            steps.append((" ".join(words[1:-2]), (wall - start) * 1000, cpu))
        elif words and words[0] == "painted":  # QuitAfterPaint's mark
            cpu = int(words[2]) / 1e6 if len(words) > 2 else None
            steps.append(("painted", (int(words[1]) / 1e9 - start) * 1000, cpu))
    return steps, (usage.ru_utime + usage.ru_stime) * 1000


with tempfile.TemporaryDirectory() as books:
    subprocess.run([os.path.join(bins, "make_bench_books"), books], check=True, env=env)
    cases = {
        BARE: [os.path.join(bins, "minimal_window_probe")],
        "reader, 10 chapters + bitmap background": [os.path.join(bins, "reader_steps_probe"),
                                                    os.path.join(books, "ten.book")],
        "reader, 100,000 chapters": [os.path.join(bins, "reader_steps_probe"),
                                     os.path.join(books, "many.book")],
    }
    if earlier:
        cases["earlier reader, 10 chapters + bitmap background"] = [
            earlier, os.path.join(books, "ten.book")]
        cases["earlier reader, 100,000 chapters"] = [earlier, os.path.join(books, "many.book")]
    samples = {name: [] for name in cases}
    for cmd in cases.values():
        run(cmd)  # warm the file cache
    for _ in range(runs):
        for name, cmd in cases.items():
            samples[name].append(run(cmd))


def medians(name):
    """[(step, median wall ms of the step, median cpu ms of the step)], the first step measured
    from process start, and median (wall, cpu) to the painted window and cpu at exit."""
    names = [step for step, _, _ in samples[name][0][0]]
    rows = []
    for i, step in enumerate(names):
        walls, cpus = [], []
        for steps, _ in samples[name]:
            wall, cpu = steps[i][1], steps[i][2]
            walls.append(wall - (steps[i - 1][1] if i else 0))
            if cpu is not None:
                cpus.append(cpu - ((steps[i - 1][2] or 0) if i else 0))
        rows.append((step, statistics.median(walls), statistics.median(cpus) if cpus else None))
    painted = statistics.median(s[-1][1] for s, _ in samples[name])
    cpu_at_paint = [s[-1][2] for s, _ in samples[name] if s[-1][2] is not None]
    exit_cpu = statistics.median(c for _, c in samples[name])
    return rows, painted, (statistics.median(cpu_at_paint) if cpu_at_paint else None), exit_cpu


base_rows, base_painted, base_cpu_paint, base_exit_cpu = medians(BARE)
goals = {}
for name in cases:
    if name != BARE:
        goals[name] = 1.5 if "100,000" in name else 1.1
print(f"{runs} interleaved runs, medians; wall ms of each step (from the previous mark; the")
print("first from process start), processor ms beside it.\n")
for name in cases:
    rows, painted, cpu_paint, exit_cpu = medians(name)
    print(f"### {name}\n")
    print("| step | wall ms | processor ms |")
    print("|---|---:|---:|")
    for step, wall, cpu in rows:
        print(f"| {step} | {wall:.1f} | {'' if cpu is None else f'{cpu:.1f}'} |")
    print(f"| **to the painted window** | **{painted:.1f}** | "
          f"{'' if cpu_paint is None else f'**{cpu_paint:.1f}**'} |")
    print(f"| whole process, processor | | {exit_cpu:.1f} |\n")
print("| case | to the painted window: wall ms | ratio | goal | processor ms | ratio | "
      "processor ms, whole run | ratio |")
print("|---|---:|---:|---|---:|---:|---:|---:|")
for name in cases:
    _, painted, cpu_paint, exit_cpu = medians(name)
    goal = goals.get(name)
    verdict = "" if goal is None else (" met" if painted / base_painted <= goal else " NOT MET")
    print(f"| {name} | {painted:.1f} | {painted / base_painted:.2f} | {goal or ''}{verdict} | "
          f"{cpu_paint:.1f} | {cpu_paint / base_cpu_paint:.2f} | {exit_cpu:.1f} | "
          f"{exit_cpu / base_exit_cpu:.2f} |")
