#!/usr/bin/env python3
"""The cost of judging every picture and sound in `quire check` and `quire make`.

Books of N chapters, each with a small 24-bit bitmap and a short WAV, are made with the built
`quire make` (which judges them before the rename). `quire check` is then timed twice in the
same run: as built, with quire-picture judging every item, and as a copy of quire alone in
another directory, which finds no judge and only reads the contents (the baseline: the check
as it was before judging). The ratio and the cost per item are printed, and the peak memory
(from wait4: quire's and its judge's, the larger) for each N, which stays flat as N grows since
items are fed to one judge as they are read.

Run: python3 bench/judge.py BUILD/bin [N ...]      (default N: 1000 10000; medians of 5 runs)
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from process_timing import run  # noqa: E402


def bitmap(width, height):
    row = (width * 3 + 3) & ~3
    pixels = row * height
    header = b"BM" + struct.pack("<IHHI", 54 + pixels, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, pixels, 2835, 2835, 0, 0)
    return header + info + bytes(range(256)) * (pixels // 256) + bytes(pixels % 256)


def wave(samples):
    fmt = struct.pack("<IHHIIHH", 16, 1, 1, 8000, 8000, 1, 8)
    data = bytes((128 + (40 if (i // 8) % 2 else -40)) for i in range(samples))
    body = b"WAVEfmt " + fmt + b"data" + struct.pack("<I", samples) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def make_book(bin_dir, work, chapters):
    with open(os.path.join(work, "pic.bmp"), "wb") as f:
        f.write(bitmap(64, 48))
    with open(os.path.join(work, "bell.wav"), "wb") as f:
        f.write(wave(4000))
    with open(os.path.join(work, "one.txt"), "w") as f:
        f.write("A chapter.\n")
    lines = ['title = "Bench"', 'window-colour = "navy"', 'text-colour = "white"']
    for i in range(chapters):
        lines += ["[[chapter]]", f'title = "C{i + 1}"', 'text = "one.txt"',
                  'picture = "pic.bmp"', 'sound = "bell.wav"']
    with open(os.path.join(work, "book.toml"), "w") as f:
        f.write("\n".join(lines) + "\n")
    book = os.path.join(work, "book")
    ms, mb = run([os.path.join(bin_dir, "quire"), "make", os.path.join(work, "book.toml"),
                  "-o", book, "--reader", os.path.join(bin_dir, "quire-reader")], os.environ)
    return book, ms, mb


def check(quire, book, expect_ok):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        proc = subprocess.Popen([quire, "check", book], env=env, stdout=out)
        _, status, usage = os.wait4(proc.pid, 0)
        elapsed = (time.perf_counter() - start) * 1000
        if (os.waitstatus_to_exitcode(status) == 0) != expect_ok:
            out.seek(0)
            sys.exit(f"{quire} check {book}: unexpected exit status {status}:\n"
                     + out.read()[-2000:].decode(errors="replace"))
    return elapsed, usage.ru_maxrss / 1024


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bin_dir = os.path.abspath(sys.argv[1])
    sizes = [int(n) for n in sys.argv[2:]] or [1000, 10000]
    runs = 5
    for chapters in sizes:
        work = tempfile.mkdtemp(prefix="quire-judge-bench-")
        try:
            book, make_ms, _ = make_book(bin_dir, work, chapters)
            alone = os.path.join(work, "alone")
            os.mkdir(alone)
            shutil.copy2(os.path.join(bin_dir, "quire"), alone)
            judged = [check(os.path.join(bin_dir, "quire"), book, True) for _ in range(runs)]
            baseline = [check(os.path.join(alone, "quire"), book, False) for _ in range(runs)]
            judged_ms = statistics.median(t for t, _ in judged)
            base_ms = statistics.median(t for t, _ in baseline)
            items = 2 * chapters
            print(f"{chapters} chapters, {items} items: check {judged_ms:.0f} ms judged, "
                  f"{base_ms:.0f} ms unjudged (ratio {judged_ms / base_ms:.1f}, "
                  f"{(judged_ms - base_ms) * 1000 / items:.0f} us per item); "
                  f"peak {max(m for _, m in judged):.0f} MB judged, "
                  f"{max(m for _, m in baseline):.0f} MB unjudged; make {make_ms:.0f} ms")
        finally:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()
