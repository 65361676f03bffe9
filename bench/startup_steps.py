#!/usr/bin/env python3
"""Start-up of the reader step by step, from process start to the painted menu, under the
offscreen platform, against a bare Qt Widgets window of fifteen widgets in the same run, runs
interleaved. Each probe prints a mark per step (bench/StepClock.h): wall time is measured from
the moment this script started the process, processor time from the process's own clock (the
machine is shared, so processor time shows what a loaded machine hides in wall time). Prints a
Markdown table of median step times and the ratios of the totals to the bare window's.
The reader's books are made by the real writer and rehosted behind the probe, so the probe reads
its own program file as a book does.
Each round runs every case once, back to back, in an order shuffled from round to round (seeded,
so a run repeats): a case's place in the round changes its time (on the virtual machine this
was measured on, the processes just after an idle moment are the slowest, the reader's threads
most), and a fixed order would hand that to the same case every time.
Usage: bench/startup_steps.py [--earlier-carries-book] BUILD_DIR [RUNS] [EARLIER_PROBE]
EARLIER_PROBE: a reader_steps_probe built from earlier sources, timed in the same runs on the
same books given as its argument, so a change is shown before and after on one machine state;
with --earlier-carries-book it carries them as the reader's cases do (a probe that can)."""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

flags = {a for a in sys.argv[1:] if a.startswith("--")}
args = [a for a in sys.argv[1:] if not a.startswith("--")]
build = args[0]
runs = int(args[1]) if len(args) > 1 else 15
earlier = args[2] if len(args) > 2 else None
earlier_carries = "--earlier-carries-book" in flags
bins = os.path.join(build, "bin")
# The offscreen platform unless the caller names one (the portable toolkit has only xcb: run it
# under xvfb-run and dbus-run-session with QT_QPA_PLATFORM=xcb).
env = dict(os.environ, SDL_AUDIODRIVER="dummy")
env.setdefault("QT_QPA_PLATFORM", "offscreen")
BARE = "bare window (15 widgets)"


def run(cmd):
    """Runs cmd to its end; returns ([(step, wall ms from start, process cpu ms, main thread cpu
    ms)], exit cpu ms). A probe built before marks told the main thread's time gives None."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE)
    output = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{cmd} failed: {status}")
    steps = []
    for line in output.decode(errors="replace").splitlines():
        words = line.split()
        if not words or words[0] not in ("step", "painted"):
            continue
        name_end = len(words)
        while name_end > 1 and words[name_end - 1].isdigit():
            name_end -= 1
        numbers = [int(w) for w in words[name_end:]]
        # "step NAME WALL CPU [THREAD]" (bench/StepClock.h), or QuitAfterPaint's "painted WALL
        # CPU" from the bare window, which runs on its main thread alone.
        name = " ".join(words[1:name_end]) if words[0] == "step" else "painted"
        wall, cpu = numbers[0] / 1e9, numbers[1] / 1e6
        thread = numbers[2] / 1e6 if len(numbers) > 2 else (cpu if words[0] == "painted" else None)
        steps.append((name, (wall - start) * 1000, cpu, thread))
    return steps, (usage.ru_utime + usage.ru_stime) * 1000


def own_book(books, name, probe=None, suffix="-probe"):
    """The bench book name rehosted behind probe (this build's by default): a program that
    carries its book."""
    path = os.path.join(books, name + suffix)
    subprocess.run([os.path.join(bins, "quire"), "rehost", os.path.join(books, name + ".book"),
                    "-o", path, "--reader", probe or os.path.join(bins, "reader_steps_probe")],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


with tempfile.TemporaryDirectory() as books:
    subprocess.run([os.path.join(bins, "make_bench_books"), books], check=True, env=env)
    cases = {
        BARE: [os.path.join(bins, "minimal_window_probe")],
        "reader, 10 chapters + bitmap background": [own_book(books, "ten")],
        "reader, 100,000 chapters": [own_book(books, "many")],
    }
    if earlier:
        for name, title in (("ten", "10 chapters + bitmap background"),
                            ("many", "100,000 chapters")):
            cases[f"earlier reader, {title}"] = (
                [own_book(books, name, earlier, "-earlier")] if earlier_carries
                else [earlier, os.path.join(books, name + ".book")])
    samples = {name: [] for name in cases}
    for cmd in cases.values():
        run(cmd)  # warm the file cache
    order = random.Random(27)
    for _ in range(runs):
        names = list(cases)
        order.shuffle(names)
        for name in names:
            samples[name].append(run(cases[name]))


def median_or_none(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value, bold=False):
    if value is None:
        return ""
    return f"**{value:.1f}**" if bold else f"{value:.1f}"


def medians(name):
    """[(step, median wall ms, process cpu ms, main thread cpu ms of the step)], the first step
    measured from process start, and the medians at the painted window (wall, process cpu,
    main thread cpu) and of the process's cpu at exit."""
    names = [step[0] for step in samples[name][0][0]]
    rows = []
    for i, step in enumerate(names):
        columns = []
        for k in (1, 2, 3):
            values = []
            for steps, _ in samples[name]:
                here, before = steps[i][k], (steps[i - 1][k] if i else 0)
                values.append(None if here is None or before is None else here - before)
            columns.append(median_or_none(values))
        rows.append((step, *columns))
    at_paint = [median_or_none(s[-1][k] for s, _ in samples[name]) for k in (1, 2, 3)]
    exit_cpu = statistics.median(c for _, c in samples[name])
    return rows, at_paint, exit_cpu


_, base, base_exit_cpu = medians(BARE)
goals = {}
for name in cases:
    if name != BARE:
        goals[name] = 1.5 if "100,000" in name else 1.1
print(f"{runs} interleaved runs, the order shuffled each round; medians; ms of each step (from")
print("the previous mark; the first from process start): wall, processor time of the whole")
print("process (every thread), and of the main thread alone.\n")
for name in cases:
    rows, at_paint, exit_cpu = medians(name)
    print(f"### {name}\n")
    print("| step | wall ms | processor ms | main thread ms |")
    print("|---|---:|---:|---:|")
    for step, wall, cpu, thread in rows:
        print(f"| {step} | {fmt(wall)} | {fmt(cpu)} | {fmt(thread)} |")
    print(f"| **to the painted window** | {fmt(at_paint[0], True)} | {fmt(at_paint[1], True)} | "
          f"{fmt(at_paint[2], True)} |")
    print(f"| whole process, processor | | {exit_cpu:.1f} | |\n")
print("| case | to the painted window: wall ms | ratio | goal | processor ms | ratio | "
      "main thread ms | ratio | processor ms, whole run | ratio |")
print("|---|---:|---:|---|---:|---:|---:|---:|---:|---:|")
for name in cases:
    _, at_paint, exit_cpu = medians(name)
    wall, cpu, thread = at_paint
    goal = goals.get(name)
    verdict = "" if goal is None else (" met" if wall / base[0] <= goal else " NOT MET")
    thread_cells = ("| |" if thread is None or base[2] is None
                    else f"| {thread:.1f} | {thread / base[2]:.2f} |")
    print(f"| {name} | {wall:.1f} | {wall / base[0]:.2f} | {goal or ''}{verdict} | "
          f"{cpu:.1f} | {cpu / base[1]:.2f} {thread_cells} {exit_cpu:.1f} | "
          f"{exit_cpu / base_exit_cpu:.2f} |")
