#!/usr/bin/env python3
"""Two builds of the whole project side by side in one run: the reader's start-up, `quire list
--json` of a 100,000-chapter book and `quire make` of the sample book, each before and after,
runs interleaved (the order of before and after turns each round, so neither always runs on a
warmer cache), medians of wall time and of processor time (user + system, steadier than wall
time on a shared machine).

  - start-up: reader_startup_probe (the reader's own start-up, linked as the reader in each
    build) from process start to the painted menu and on to its end, under the offscreen
    platform, on ten.book (10 chapters and a bitmap background) and many.book (100,000
    chapters), both written by the after build's make_bench_books;
  - `quire list --json many.book`, its output read through a pipe and dropped;
  - `quire make samples/book.toml` behind the build's own reader, with the build's own
    quire-picture judging the pictures and sounds, into a temporary folder; the sample's
    pictures and sounds are drawn once by scripts/make-sample-pictures and scripts/make-sounds.

Both builds are of the same build type (RelWithDebInfo) with QUIRE_BENCH=ON, which makes the
probe and make_bench_books; tests may be off. A case whose programs one build lacks is left
out and named; the books come from whichever build has make_bench_books, the after one first.

Usage: bench/side_by_side.py BEFORE_BUILD AFTER_BUILD [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import process_timing

before_build, after_build = sys.argv[1], sys.argv[2]
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy",
           CUPS_SERVER="/nonexistent/quire-cups.sock")


def program(build, name):
    return os.path.join(build, "bin", name)


def cases(build, books, sample, out):
    quire = program(build, "quire")
    probe = program(build, "reader_startup_probe")
    return {
        "reader start-up, 10 chapters + bitmap": [probe, os.path.join(books, "ten.book")],
        "reader start-up, 100,000 chapters": [probe, os.path.join(books, "many.book")],
        "quire list --json, 100,000 chapters": [quire, "list", os.path.join(books, "many.book"),
                                                "--json"],
        "quire make, the sample book": [quire, "make", os.path.join(sample, "book.toml"), "-o",
                                        out, "--reader", program(build, "quire-reader")],
    }


with tempfile.TemporaryDirectory(prefix="quire-side-by-side-") as work:
    books, sample = os.path.join(work, "books"), os.path.join(work, "sample")
    os.mkdir(books)
    writer = next(p for p in (program(after_build, "make_bench_books"),
                              program(before_build, "make_bench_books")) if os.path.exists(p))
    subprocess.run([writer, books], check=True, env=env)
    shutil.copytree(os.path.join(source, "samples"), sample,
                    ignore=shutil.ignore_patterns("out"))
    for script in ("make-sample-pictures", "make-sounds"):
        subprocess.run([os.path.join(source, "scripts", script), os.path.join(sample, "out")],
                       check=True, stdout=subprocess.DEVNULL)
    builds = {
        "before": cases(before_build, books, sample, os.path.join(work, "before.book")),
        "after": cases(after_build, books, sample, os.path.join(work, "after.book")),
    }
    # Programs a case runs without naming them: make judges with the quire-picture beside quire.
    helpers = {"quire make, the sample book": ["quire-picture"]}
    names = []
    for name in builds["after"]:
        needed = [path for side in builds for path in builds[side][name]
                  if path.startswith((before_build, after_build))]
        needed += [program(build, helper) for build in (before_build, after_build)
                   for helper in helpers.get(name, [])]
        missing = [path for path in needed if not os.path.exists(path)]
        if missing:
            print(f"left out: {name} (not built: {', '.join(missing)})")
        else:
            names.append(name)
    wall = {(side, name): [] for side in builds for name in names}
    cpu = {(side, name): [] for side in builds for name in names}
    for side in builds:
        for name in names:
            process_timing.run(builds[side][name], env)  # warm the file cache
    for round_number in range(runs):
        order = ["before", "after"] if round_number % 2 == 0 else ["after", "before"]
        for name in names:
            for side in order:
                ms, cpu_ms, _ = process_timing.run_with_cpu(builds[side][name], env)
                wall[side, name].append(ms)
                cpu[side, name].append(cpu_ms)

print(f"{runs} interleaved runs of each; medians; ratio = after / before")
print(f"{'case':38} {'before ms':>10} {'after ms':>9} {'ratio':>6}   "
      f"{'cpu before':>10} {'cpu after':>9} {'ratio':>6}")
for name in names:
    b, a = statistics.median(wall["before", name]), statistics.median(wall["after", name])
    cb, ca = statistics.median(cpu["before", name]), statistics.median(cpu["after", name])
    print(f"{name:38} {b:10.1f} {a:9.1f} {a / b:6.2f}   {cb:10.1f} {ca:9.1f} {ca / cb:6.2f}")
