#!/usr/bin/env python3
"""Time and peak memory of `quire import` by the size of the book's navigation: 10,000 and
40,000 entries (20,000 between them), each run in its own process, the ratio of the biggest
to the smallest measured in the same run. Linear import keeps the (CPU) time ratio of 40,000 to
10,000 entries near 4 (goal: within 4.5).

Books (written by this script with Python's zipfile, see write_epub), two shapes per size:
  - one page: one XHTML page holding every chapter, each a section whose id the navigation
    entry points at (the shape that splits a page at anchors);
  - a page each: one XHTML page per chapter, the navigation pointing at the pages.
Every chapter has a heading and a paragraph of about 60 words.

Each size is imported three times and the run with the least CPU time counts.

Usage: bench/import_navigation.py QUIRE [WORK_DIR]
  QUIRE     the quire program to measure (a Release or RelWithDebInfo build)
  WORK_DIR  where the EPUBs and imports are written (default: a temporary directory)"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

SIZES = (10_000, 20_000, 40_000)
WORDS = ("the harbour master wrote calm in the log and the boats came home at dusk one "
         "after another their lamps swinging over the water ") * 3

CONTAINER = """<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="EPUB/package.opf" media-type="application/oebps-package+xml"/>
</rootfiles></container>"""
XHTML_START = ('<?xml version="1.0" encoding="UTF-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml" '
               'xmlns:epub="http://www.idpf.org/2007/ops"><head><title>t</title></head><body>')


def chapter(i):
    return f'<section id="c{i}"><h2>Chapter {i + 1}</h2><p>{WORDS}</p></section>'


def write_epub(path, entries, one_page):
    pages = ["all.xhtml"] if one_page else [f"p{i}.xhtml" for i in range(entries)]
    targets = [f"all.xhtml#c{i}" if one_page else f"p{i}.xhtml" for i in range(entries)]
    nav = (XHTML_START + '<nav epub:type="toc"><ol>' +
           "".join(f'<li><a href="{t}">Chapter {i + 1}</a></li>' for i, t in enumerate(targets)) +
           "</ol></nav></body></html>")
    items = "".join(f'<item id="i{k}" href="{p}" media-type="application/xhtml+xml"/>'
                    for k, p in enumerate(pages))
    spine = "".join(f'<itemref idref="i{k}"/>' for k in range(len(pages)))
    opf = ('<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" '
           'unique-identifier="id"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">'
           '<dc:identifier id="id">bench</dc:identifier><dc:title>Navigation</dc:title>'
           '<dc:language>en</dc:language></metadata><manifest>'
           '<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>'
           f"{items}</manifest><spine>{spine}</spine></package>")
    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", zipfile.ZIP_STORED)
        z.writestr("META-INF/container.xml", CONTAINER)
        z.writestr("EPUB/package.opf", opf)
        z.writestr("EPUB/nav.xhtml", nav)
        if one_page:
            z.writestr("EPUB/all.xhtml",
                       XHTML_START + "".join(chapter(i) for i in range(entries)) + "</body></html>")
        else:
            for i in range(entries):
                z.writestr(f"EPUB/p{i}.xhtml", XHTML_START + chapter(i) + "</body></html>")
    os.replace(path + ".part", path)


def run(cmd):
    """Runs cmd to its end: (wall seconds, CPU seconds, peak RSS in MiB, exit status). CPU time
    (user and system) is what the ratio uses: on a machine shared with builds, wall time says
    more about the others than about the program."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    return (time.perf_counter() - start, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024,
            os.waitstatus_to_exitcode(status))


def main():
    quire = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="quire-import-nav-")
    floor = run(["/bin/true"])
    print(f"floor (/bin/true through this runner): {floor[2]:.0f} MiB")
    print(f"{'shape':<10} | {'entries':>7} | {'wall':>8} | {'CPU':>8} | {'peak memory':>11} | exit | "
          "CPU / 10,000's")
    worst = 0.0
    for shape, one_page in (("one page", True), ("page each", False)):
        seconds = {}
        for entries in SIZES:
            epub = os.path.join(work, f"nav-{'one' if one_page else 'each'}-{entries}.epub")
            if not os.path.exists(epub):
                write_epub(epub, entries, one_page)
            manifest = os.path.join(work, "out.toml")
            shutil.rmtree(os.path.join(work, "out-items"), ignore_errors=True)
            # The best of three runs: the machine is shared, and others only ever add time.
            runs = []
            for _ in range(3):
                shutil.rmtree(os.path.join(work, "out-items"), ignore_errors=True)
                runs.append(run([quire, "import", epub, "-o", manifest]))
            wall, cpu, rss, code = min(runs, key=lambda r: r[1])
            seconds[entries] = cpu
            ratio = cpu / seconds[SIZES[0]]
            print(f"{shape:<10} | {entries:>7,} | {wall:6.2f} s | {cpu:6.2f} s | {rss:7.0f} MiB | "
                  f"{code:>4} | {ratio:5.2f}", flush=True)
        worst = max(worst, seconds[SIZES[-1]] / seconds[SIZES[0]])
    goal = 4.5
    print(f"worst ratio 40,000 / 10,000 entries: {worst:.2f} (goal: within {goal})")
    return 0 if worst <= goal else 1


if __name__ == "__main__":
    sys.exit(main())
