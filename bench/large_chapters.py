#!/usr/bin/env python3
"""Large chapters in the reader, from choosing the chapter to its painted text, under the
offscreen platform: the time (wall, and the process's processor time at the paint) and the
process's peak resident memory, each against a one-page chapter measured in the same run. Every
book holds one chapter, written by the real writer (make_large_chapter_books); each is made,
opened RUNS times by chapter_open_probe, and deleted before the next is made.
Usage: bench/large_chapters.py BUILD_DIR [RUNS] [TMPDIR]   (results: large-chapters-results.md)"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
where = sys.argv[3] if len(sys.argv) > 3 else None
bins = os.path.join(build, "bin")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")

CASES = [
    ("one page (baseline)", "page", 0),
    ("16 MiB of prose lines (text box)", "lines", 16),
    ("16 MiB in one line (text box)", "line", 16),
    ("16 MiB of lone CRs", "crs", 16),
    ("256 MiB of prose lines", "lines", 256),
    ("1 GiB of prose lines", "lines", 1024),
    ("1 GiB in one line", "line", 1024),
]


def probe(book):
    """Opens the book's chapter once: (ms to the painted text, processor ms, peak KiB)."""
    out = subprocess.run([os.path.join(bins, "chapter_open_probe"), book], env=env, check=True,
                         capture_output=True, text=True).stdout
    marks = {line.split()[0]: line.split()[1:] for line in out.splitlines() if line.strip()}
    wall = (int(marks["painted"][0]) - int(marks["chosen"][0])) / 1e6
    return wall, int(marks["painted"][1]) / 1e6, int(marks["peak"][0])


rows = []
with tempfile.TemporaryDirectory(dir=where) as books:
    for name, kind, mib in CASES:
        book = os.path.join(books, "large.book")
        start = time.perf_counter()
        subprocess.run([os.path.join(bins, "make_large_chapter_books"), book, kind, str(mib)],
                       check=True, env=env)
        made = time.perf_counter() - start
        samples = [probe(book) for _ in range(runs)]
        os.remove(book)
        rows.append((name, statistics.median(s[0] for s in samples),
                     statistics.median(s[1] for s in samples), max(s[2] for s in samples)))
        print(f"{name}: made in {made:.1f} s, {rows[-1][1]:.0f} ms, {rows[-1][3] / 1024:.0f} MiB",
              file=sys.stderr)

base = rows[0]
print(f"Median of {runs} runs; peak is the largest VmHWM of the runs.\n")
print("| chapter | to painted text (ms) | ratio | process CPU at the paint (ms) | peak memory (MiB) | ratio |")
print("|---|---:|---:|---:|---:|---:|")
for name, wall, cpu, peak in rows:
    print(f"| {name} | {wall:.0f} | {wall / base[1]:.1f} | {cpu:.0f} | {peak / 1024:.0f} | "
          f"{peak / base[3]:.2f} |")
