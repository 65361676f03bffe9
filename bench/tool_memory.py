#!/usr/bin/env python3
"""Peak memory and time of the quire tool's whole-book commands on two hostile books, each
command in its own process, a "before" build against an "after" build in the same run.

Books (written by this script, see write_many_chapters and write_lone_crs):
  - many.book: 10,000,000 chapters behind an empty program, the layout the book writer gives
    a book whose chapters have empty texts and no picture or sound (every range [0, 0), items
    "[none]", titles "1" .. "10000000", empty source lines; `quire check` finds it laid out as
    written); its contents block is 428 MiB. Written here because the writer holds a book's
    chapters in memory, which for ten million of them would itself take gigabytes;
  - crs.book: a contents block of 100 MiB of lone CR bytes and nothing else.

Each row runs one command with stdout and stderr read through pipes (bytes and lines counted,
then dropped), and reports peak resident memory from wait4 and wall time, for the before and
the after program in turn. A last row starts the reader on many.book (reader_startup_probe,
menu painted, quit) when a probe is given.

Usage: bench/tool_memory.py BEFORE_QUIRE AFTER_QUIRE [WORK_DIR [READER_PROBE]]
  BEFORE_QUIRE  a quire program built from the commit to compare against
  AFTER_QUIRE   a quire program built from this tree (the same build type)
  WORK_DIR      where the books are written (default: a temporary directory); books already
                there are reused
  READER_PROBE  a reader_startup_probe program"""
import os
import struct
import subprocess
import sys
import tempfile
import threading
import time

CHAPTERS = 10_000_000
LONE_CRS = 100 * 1024 * 1024


def finish_book(out, block_length):
    out.write(struct.pack("<I", block_length) + b"jjjj")


def write_many_chapters(path):
    header = b"Many Chapters\r\n\r\nwhite\r\nblack\r\n[none]\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n" \
             b"0\r\n0\r\n0\r\n"
    tail = b"\r\n\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n[none]\r\n0\r\n0\r\n"
    length = 0
    with open(path + ".part", "wb") as out:
        out.write(header)
        length += len(header)
        step = 100_000
        for first in range(0, CHAPTERS, step):
            chunk = b"".join(str(i + 1).encode() + tail for i in range(first, first + step))
            out.write(chunk)
            length += len(chunk)
        finish_book(out, length)
    os.replace(path + ".part", path)


def write_lone_crs(path):
    with open(path + ".part", "wb") as out:
        block = b"\r" * (1024 * 1024)
        for _ in range(LONE_CRS // len(block)):
            out.write(block)
        finish_book(out, LONE_CRS)
    os.replace(path + ".part", path)


def drain(stream, counts):
    while True:
        chunk = stream.read(1 << 20)
        if not chunk:
            return
        counts[0] += len(chunk)
        counts[1] += chunk.count(b"\n")


def run(cmd, env=None):
    """Runs cmd to its end: (seconds, peak RSS in MiB, exit status, stdout lines, stderr lines)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out, err = [0, 0], [0, 0]
    readers = [threading.Thread(target=drain, args=(proc.stdout, out)),
               threading.Thread(target=drain, args=(proc.stderr, err))]
    for reader in readers:
        reader.start()
    _, status, usage = os.wait4(proc.pid, 0)
    for reader in readers:
        reader.join()
    seconds = time.perf_counter() - start
    return seconds, usage.ru_maxrss / 1024, os.waitstatus_to_exitcode(status), out[1], err[1]


def cell(result):
    seconds, rss, code, lines, errors = result
    return f"{rss:6.0f} MiB {seconds:6.1f} s exit {code} {lines + errors:>9} lines"


def main():
    before, after = sys.argv[1], sys.argv[2]
    work = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="quire-tool-memory-")
    probe = sys.argv[4] if len(sys.argv) > 4 else None
    many, crs = os.path.join(work, "many.book"), os.path.join(work, "crs.book")
    if not os.path.exists(many):
        write_many_chapters(many)
    if not os.path.exists(crs):
        write_lone_crs(crs)
    rows = [
        ("10 M chapters: quire list --json", ["list", many, "--json"]),
        ("10 M chapters: quire list", ["list", many]),
        ("10 M chapters: quire check", ["check", many]),
        ("10 M chapters: quire find (no hit)", ["find", many, "absent text"]),
        ("100 MiB of lone CRs: quire check", ["check", crs]),
        ("100 MiB of lone CRs: quire list", ["list", crs]),
    ]
    # The floor: a program that does nothing, started the same way. Peak memory counts the
    # forked runner's pages until the exec, so no row can come out below it.
    floor = run(["/bin/true"])
    print(f"floor (/bin/true through this runner): {floor[1]:.0f} MiB")
    print(f"{'input and command':<40} | {'before':<38} | {'after':<38} | memory ratio")
    for what, args in rows:
        b, a = run([before] + args), run([after] + args)
        print(f"{what:<40} | {cell(b)} | {cell(a)} | {b[1] / a[1]:6.1f}x", flush=True)
    if probe:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy")
        print(f"{'10 M chapters: reader start-up':<40} | {'':<38} | "
              f"{cell(run([probe, many], env))} |")


if __name__ == "__main__":
    main()
