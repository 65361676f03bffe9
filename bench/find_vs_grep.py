#!/usr/bin/env python3
"""`quire find` against grep on the same bytes, in one run: a book whose one chapter is 64 MiB
of prose with the only hit at its end (written by the real writer, through tool_find_bench
--write), and that chapter's bytes alone in a file for grep -F -i -b -o -m1 and
grep -F -i -n -m1. Each program is a whole process that starts, reads and reports, so
process start-up counts on both sides.

Runs are interleaved (every case once per round, the order turning each round, so that none
always runs on a warmer cache or a quieter moment), and the medians of wall time and of
processor time (user + system, steadier than wall time on a shared machine) are shown, with
each quire's ratio to grep -b -o of the same locale in the same rounds. Every case runs in
the C locale and in C.UTF-8: grep folds case by locale, quire by its own rule in both.

A second build (BEFORE) adds its quire as one more case in the same rounds. Two needles: the
one tool_find_bench uses, whose letters are common in the prose (grep's skip loop moves a few
bytes a step), and one of rare letters (it skips nearly its whole length). Start-up alone: `quire --version` and
`quire list BOOK` against /bin/true.

Usage: bench/find_vs_grep.py BUILD [BEFORE_BUILD] [--runs N]"""
import argparse
import os
import statistics
import subprocess
import tempfile

import process_timing

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("before_build", nargs="?")
parser.add_argument("--runs", type=int, default=15)
options = parser.parse_args()
after_build, before_build, runs = options.build, options.before_build, options.runs
needles = ["Gull Rock Light", "Quixotic jukebox zephyr waltz"]


def quire(build):
    return os.path.join(build, "bin", "quire")


def timed(cases, env):
    """Interleaved rounds of every case; returns {name: (wall median, cpu median)}."""
    wall = {name: [] for name in cases}
    cpu = {name: [] for name in cases}
    names = list(cases)
    for name in names:
        process_timing.run(cases[name], env)  # the file cache, warm for all
    for round_number in range(runs):
        turn = round_number % len(names)
        for name in names[turn:] + names[:turn]:
            ms, cpu_ms, _ = process_timing.run_with_cpu(cases[name], env)
            wall[name].append(ms)
            cpu[name].append(cpu_ms)
    return {name: (statistics.median(wall[name]), statistics.median(cpu[name])) for name in names}


def table(title, results, baseline):
    base_wall, base_cpu = results[baseline]
    print(f"\n{title}")
    print(f"| case | wall ms | cpu ms | wall / {baseline} | cpu / {baseline} |")
    print("|---|---:|---:|---:|---:|")
    for name, (w, c) in results.items():
        print(f"| {name} | {w:.1f} | {c:.1f} | {w / base_wall:.2f} | {c / base_cpu:.2f} |")


print(f"{runs} interleaved rounds; medians")
with tempfile.TemporaryDirectory(prefix="quire-find-vs-grep-") as work:
    writer = os.path.join(after_build, "bin", "tool_find_bench")
    for number, needle in enumerate(needles):
        folder = os.path.join(work, str(number))
        os.mkdir(folder)
        subprocess.run([writer, "--write", folder, needle], check=True)
        book, text = os.path.join(folder, "book"), os.path.join(folder, "chapter.txt")
        search = needle.lower()
        cases = {"grep -b -o": ["grep", "-F", "-i", "-b", "-o", "-m1", "--", search, text],
                 "grep -n": ["grep", "-F", "-i", "-n", "-m1", "--", search, text],
                 "quire find": [quire(after_build), "find", book, search, "-m", "1"]}
        if before_build:
            cases["quire find, before"] = [quire(before_build), "find", book, search, "-m", "1"]
        for locale in ("C", "C.UTF-8"):
            env = dict(os.environ, LC_ALL=locale)
            table(f"64 MiB chapter, hit at its end, needle \"{search}\", LC_ALL={locale}",
                  timed(cases, env), "grep -b -o")

    book = os.path.join(work, "0", "book")
    cases = {"/bin/true": ["/bin/true"], "quire --version": [quire(after_build), "--version"],
             "quire list": [quire(after_build), "list", book]}
    if before_build:
        cases["quire --version, before"] = [quire(before_build), "--version"]
        cases["quire list, before"] = [quire(before_build), "list", book]
    table("start-up", timed(cases, dict(os.environ, LC_ALL="C")), "/bin/true")
