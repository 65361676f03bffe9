#!/usr/bin/env python3
"""Large chapters in the reader under the offscreen platform, each against a one-page chapter
measured in the same run:
 - from choosing the chapter to its painted text: the time (wall, and the process's processor
   time at the paint) and the process's peak resident memory (chapter_open_probe);
 - Find Next over the whole chapter with its one hit at the chapter's end: the time from the
   shown chapter to the selected hit, and the peak memory (chapter_tools_probe find);
 - Print to a PDF file by the real printing path: the time from the Print button to the print
   dialog and to the first page written, and the peak memory over the first PRINT_SECONDS of the
   job, with the PDF's size by then (chapter_tools_probe print).
Every book holds one chapter, written by the real writer (make_large_chapter_books) and ending
in the text found; each is made, measured RUNS times, and deleted before the next is made.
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
NEEDLE = "NEEDLE"
PRINT_SECONDS = 3

# (name, kind, MiB, tools run besides opening it)
CASES = [
    ("one page (baseline)", "page", 0, ("find", "print")),
    ("2.5 MiB of prose lines: 16 Ki lines (text box)", "lines", 2.5, ()),
    ("2.2 MiB of Cyrillic lines, Unicode: 16 Ki lines (text box)", "ulines", 2.2, ()),
    ("4 MiB in one line (text box)", "line", 4, ()),
    ("16 MiB of prose lines", "lines", 16, ()),
    ("16 MiB in one line", "line", 16, ()),
    ("16 MiB of lone CRs", "crs", 16, ()),
    ("256 MiB of prose lines", "lines", 256, ()),
    ("1 GiB of prose lines", "lines", 1024, ("find", "print")),
    ("1 GiB in one line", "line", 1024, ("find",)),
]


def marks(*args):
    # The print probe ends in the middle of its job, leaving its work directory: in the run's
    # own folder, which goes with it.
    out = subprocess.run([os.path.join(bins, args[0]), *args[1:]],
                         env=dict(env, TMPDIR=os.path.dirname(args[1])), check=True,
                         capture_output=True, text=True).stdout
    return {line.split()[0]: line.split()[1:] for line in out.splitlines() if line.strip()}


def ms(later, earlier):
    return (int(later) - int(earlier)) / 1e6


def open_chapter(book):
    """(ms to the painted text, processor ms, peak KiB)."""
    m = marks("chapter_open_probe", book)
    return ms(m["painted"][0], m["chosen"][0]), int(m["painted"][1]) / 1e6, int(m["peak"][0])


def find(book):
    """(ms from the shown chapter to the selected hit, peak KiB), the hit checked."""
    m = marks("chapter_tools_probe", book, "find", NEEDLE.lower())
    if int(m["found"][1]) < 0:
        sys.exit(f"{book}: Find did not find the text at the chapter's end")
    return ms(m["found"][0], m["shown"][0]), int(m["peak"][0])


def print_chapter(book, pdf):
    """(ms to the dialog, ms to the first page, peak KiB, PDF bytes after PRINT_SECONDS)."""
    m = marks("chapter_tools_probe", book, "print", pdf, str(PRINT_SECONDS))
    first = m["first"][0] if "first" in m else m["done"][0]
    os.remove(pdf)
    return (ms(m["dialog"][0], m["clicked"][0]), ms(first, m["clicked"][0]), int(m["peak"][0]),
            int(m["pdf"][0]))


opened, found, printed = [], [], []
with tempfile.TemporaryDirectory(dir=where) as books:
    for name, kind, mib, tools in CASES:
        book = os.path.join(books, "large.book")
        start = time.perf_counter()
        subprocess.run([os.path.join(bins, "make_large_chapter_books"), book, kind, str(mib),
                        NEEDLE], check=True, env=env)
        made = time.perf_counter() - start
        samples = [open_chapter(book) for _ in range(runs)]
        opened.append((name, statistics.median(s[0] for s in samples),
                       statistics.median(s[1] for s in samples), max(s[2] for s in samples)))
        print(f"{name}: made in {made:.1f} s, {opened[-1][1]:.0f} ms, "
              f"{opened[-1][3] / 1024:.0f} MiB", file=sys.stderr)
        if "find" in tools:
            samples = [find(book) for _ in range(runs)]
            found.append((name, statistics.median(s[0] for s in samples),
                          max(s[1] for s in samples)))
        if "print" in tools:
            samples = [print_chapter(book, os.path.join(books, "out.pdf")) for _ in range(runs)]
            printed.append((name, *(statistics.median(s[i] for s in samples) for i in (0, 1)),
                            max(s[2] for s in samples), statistics.median(s[3] for s in samples)))
        os.remove(book)

print(f"Median of {runs} runs; peak is the largest VmHWM of the runs.\n")
print("| chapter | to painted text (ms) | ratio | process CPU at the paint (ms) | "
      "peak memory (MiB) | ratio |")
print("|---|---:|---:|---:|---:|---:|")
base = opened[0]
for name, wall, cpu, peak in opened:
    print(f"| {name} | {wall:.0f} | {wall / base[1]:.1f} | {cpu:.0f} | {peak / 1024:.0f} | "
          f"{peak / base[3]:.2f} |")

print("\nFind Next, its one hit at the chapter's end:\n")
print("| chapter | to the selected hit (ms) | ratio | peak memory (MiB) | ratio |")
print("|---|---:|---:|---:|---:|")
base = found[0]
for name, wall, peak in found:
    print(f"| {name} | {wall:.0f} | {wall / base[1]:.1f} | {peak / 1024:.0f} | "
          f"{peak / base[2]:.2f} |")

print(f"\nPrint to a PDF file; peak memory over the first {PRINT_SECONDS} s of the job (the "
      "whole job for the baseline):\n")
print("| chapter | to the print dialog (ms) | to the first page (ms) | ratio | "
      "peak memory (MiB) | ratio | PDF written (KiB) |")
print("|---|---:|---:|---:|---:|---:|---:|")
base = printed[0]
for name, dialog, first, peak, pdf in printed:
    print(f"| {name} | {dialog:.0f} | {first:.0f} | {first / base[2]:.1f} | {peak / 1024:.0f} | "
          f"{peak / base[3]:.2f} | {pdf / 1024:.0f} |")
