#!/usr/bin/env python3
"""Hostile inputs, each in its own process: peak resident memory (from wait4) and the time of
the measured step, for this build ("after") and, when given, another build ("before") in the
same run, runs interleaved.

  - chapters of every shape opened in the window up to the first paint: one line of words
    with no line end, one line of letters with no space, 80-character lines ending in CR LF
    and in LF alone; sizes from 256 KiB to the largest the reader shows (16 MiB), and 64 MiB
    and 1 GiB, which it refuses (the time is then the time to the error box);
  - metafile floods (clip-region selections, saved states over a 65,535-entry palette, plain
    records, wide polygons spread far past the picture) played at the chapter picture's size;
    runs of letters in an 8000-pixel font and regions of 2000 rectangles made again and again,
    played at the background's size.

A probe still running after TIMEOUT seconds is stopped; its row shows the time as "> TIMEOUT"
and the memory it had reached. Memory is also given beyond the menu-only baseline of the same
build, and for a shown chapter as a multiple of the chapter's size.

Usage: bench/hostile.py BUILD_DIR [BEFORE_BUILD_DIR] [TIMEOUT]
  BEFORE_BUILD_DIR: a build of the code to compare against, configured with QUIRE_BENCH=ON, with
  this bench/HostileInputProbe.cpp copied into its sources (the probe drives the window of the
  build it is linked with)."""
import os
import signal
import subprocess
import sys
import time

builds = [("after", sys.argv[1])]
if len(sys.argv) > 2 and sys.argv[2]:
    builds.insert(0, ("before", sys.argv[2]))
timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 120.0
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy",
           CUPS_SERVER="/nonexistent/quire-cups.sock")
KIB = 1024


def run(build, args):
    """(milliseconds of the measured step or None when stopped, peak MiB, outcome)."""
    probe = os.path.join(build, "bin", "hostile_input_probe")
    proc = subprocess.Popen([probe, *map(str, args)], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, start_new_session=True)
    start = time.monotonic()
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() - start > timeout:
            os.killpg(proc.pid, signal.SIGKILL)
            _, status, usage = os.wait4(proc.pid, 0)
            proc.stdout.close()
            return None, usage.ru_maxrss / 1024, "stopped"
        time.sleep(0.02)
    out = proc.stdout.read().decode().split()
    proc.stdout.close()
    if status != 0 or not out:
        return None, usage.ru_maxrss / 1024, f"failed ({status})"
    return float(out[0]), usage.ru_maxrss / 1024, out[1] if len(out) > 1 else ""


def cell(result, baseline, size):
    ms, rss, outcome = result
    shown = f"> {timeout:.0f} s" if outcome == "stopped" else (
        "failed" if ms is None else f"{ms:8.0f} ms")
    extra = rss - baseline
    factor = f"{extra * 1024 * 1024 / size:5.1f} N" if size and outcome == "shown" else "      "
    return f"{shown:>11} {rss:6.0f} MiB (+{extra:5.0f}, {factor}) {outcome:<8}"


def size_name(kib):
    return f"{kib // KIB} MiB" if kib >= KIB else f"{kib} KiB"


menu = {name: run(build, ["menu", "lines", 16 * KIB])[1] for name, build in builds}
print("Peak memory of the menu alone (baseline): " +
      ", ".join(f"{name} {mib:.0f} MiB" for name, mib in menu.items()))
print("Chapter rows: time to open and paint; peak memory, beyond the baseline, and that as a "
      "multiple of the chapter's size N.")
print(f"{'':<46}" + "".join(f"| {name:<50}" for name, _ in builds))

chapters = [("one line of words", "line", [256, KIB, 4 * KIB, 16 * KIB]),
            ("one line of letters, no space", "letters", [256, KIB, 4 * KIB, 16 * KIB]),
            ("80-character lines, CR LF", "lines", [256, KIB, 4 * KIB, 16 * KIB]),
            ("80-character lines, LF alone", "lflines", [16 * KIB]),
            ("80-character lines, CR LF (refused)", "lines", [64 * KIB, 1024 * KIB])]
for what, shape, sizes in chapters:
    for kib in sizes:
        cells = [cell(run(build, ["chapter", shape, kib]), menu[name], kib * KIB)
                 for name, build in builds]
        print(f"{what + ', ' + size_name(kib):<46}" + "".join(f"| {c} " for c in cells),
              flush=True)

print("Metafile floods: time to play; peak memory beyond the same file with one repeat.")
for kind, count in (("clip", 200000), ("palette", 4096), ("records", 44000000), ("strokes", 100),
                    ("text", 200), ("regions", 100)):
    cells = []
    for _, build in builds:
        one = run(build, [kind, 1])
        cells.append(cell(run(build, [kind, count]), one[1], 0))
    print(f"{f'metafile flood: {count} {kind}':<46}" + "".join(f"| {c} " for c in cells),
          flush=True)
