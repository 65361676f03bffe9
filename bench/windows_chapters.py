#!/usr/bin/env python3
"""Large chapters in the Windows reader under Wine, from choosing the chapter to its painted
text, then Ctrl+End to the painted end, with the process's peak memory, each against a one-page
chapter measured in the same run. Every book holds one chapter, written by the real writer
(make_large_chapter_books) behind the Windows reader; each is made, opened RUNS times by
quire-chapter-open-probe.exe (the reader's own window, chapter chosen as a click chooses it),
and deleted before the next is made. Wine's times are indicative only: Wine is not Windows, and
its GDI and file calls cost what they cost here, not there.

With --find, each chapter ends with a word found nowhere else, which the probe then finds with
the find dialog: the time from Find Next to the painted hit and the peak memory with it (Find
reads the whole chapter to get there) are added.

Usage: bench/windows_chapters.py [--find] [RUNS] [MIB...]   (results: windows-chapters-results.md)
After scripts/build-windows and a Linux build configured with -DQUIRE_BENCH=ON in build/
(`ninja -C build make_large_chapter_books`). MIB: the larger chapters' sizes beyond 16 MiB to
measure too (prose lines, and one line at the largest), e.g. `3 256 1024`.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDOWS_BIN = os.path.join(ROOT, "build-windows", "bin")
MAKER = os.path.join(ROOT, "build", "bin", "make_large_chapter_books")
FIND_TEXT = "zephyrs"  # the last word, in other letter case: found nowhere before the end
SCREEN = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp"]


def cases(larger):
    rows = [
        ("one page (baseline)", "page", 0),
        ("4 MiB of prose lines (the largest shown whole)", "lines", 4),
        ("16 MiB of prose lines", "lines", 16),
        ("16 MiB in one line", "line", 16),
        ("16 MiB of lone CRs", "crs", 16),
        ("16 MiB of Unicode prose lines", "unicode", 16),
    ]
    for mib in larger:
        rows.append((f"{mib} MiB of prose lines", "lines", mib))
    if larger:
        rows.append((f"{max(larger)} MiB in one line", "line", max(larger)))
    return rows


def probe(wine, env, book, find):
    """Opens the book's chapter once: (ms to painted, ms Ctrl+End to painted, KiB, KiB), then
    with find (ms Find Next to painted, KiB, KiB)."""
    out = subprocess.run([wine, os.path.join(WINDOWS_BIN, "quire-chapter-open-probe.exe"),
                          "Z:" + book.replace("/", "\\")] + ([FIND_TEXT] if find else []),
                         env=env, check=True, capture_output=True, text=True,
                         timeout=900).stdout
    marks = {line.split()[0]: line.split()[1:] for line in out.splitlines() if line.strip()}
    if find and int(marks["find"][1]) <= 0:
        raise RuntimeError(f"{book}: the last word was not found")
    found = ((float(marks["find"][0]), int(marks["findpeak"][0]), int(marks["findpeak"][1]))
             if find else (0.0, 0, 0))
    return (float(marks["chosen"][0]), float(marks["end"][0]), int(marks["peak"][0]),
            int(marks["peak"][1])) + found


def main():
    if "QUIRE_BENCH_SCREEN" not in os.environ:
        # One virtual screen and one Wine prefix for the whole run.
        env = dict(os.environ, QUIRE_BENCH_SCREEN="1")
        return subprocess.run(SCREEN + [sys.executable] + sys.argv, env=env).returncode
    args = sys.argv[1:]
    find = "--find" in args
    args = [a for a in args if a != "--find"]
    runs = int(args[0]) if args else 3
    larger = [int(a) for a in args[1:]]
    wine = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine64"
    rows = []
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run([wine, "wineboot", "--init"], env=env, capture_output=True)
        for name, kind, mib in cases(larger):
            book = os.path.join(work, "large.exe")
            start = time.perf_counter()
            subprocess.run([MAKER, book, kind, str(mib), FIND_TEXT.upper() if find else "",
                            os.path.join(WINDOWS_BIN, "quire-reader.exe")], check=True)
            made = time.perf_counter() - start
            samples = [probe(wine, env, book, find) for _ in range(runs)]
            os.remove(book)
            rows.append((name, statistics.median(s[0] for s in samples),
                         statistics.median(s[1] for s in samples), max(s[2] for s in samples),
                         max(s[3] for s in samples), statistics.median(s[4] for s in samples),
                         max(s[5] for s in samples)))
            print(f"{name}: made in {made:.1f} s, {rows[-1][1]:.0f} ms, "
                  f"{rows[-1][3] / 1024:.0f} MiB", file=sys.stderr)
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    base = rows[0]
    print(f"Median of {runs} runs; peaks are the largest of the runs.\n")
    found_head = (" Find at the end (ms) | peak working set with Find (MiB) | ratio |"
                  if find else "")
    print("| chapter | to painted text (ms) | ratio | Ctrl+End to painted (ms) | "
          "peak working set (MiB) | ratio | peak private bytes (MiB) | ratio |" + found_head)
    print("|---|---:|---:|---:|---:|---:|---:|---:|" + ("---:|---:|---:|" if find else ""))
    for name, chosen, end, working, private, found, found_working in rows:
        found_cells = (f" {found:.0f} | {found_working / 1024:.0f} | "
                       f"{found_working / base[6]:.2f} |" if find else "")
        print(f"| {name} | {chosen:.0f} | {chosen / base[1]:.1f} | {end:.0f} | "
              f"{working / 1024:.0f} | {working / base[3]:.2f} | {private / 1024:.0f} | "
              f"{private / base[4]:.2f} |" + found_cells)
    return 0


if __name__ == "__main__":
    sys.exit(main())
