#!/usr/bin/env python3
"""The Windows reader's size, the DLLs it needs, and its start-up under Wine to the painted menu
against a bare native window with the same components, side by side in one run.

Usage: bench/windows.py [RUNS]   (after scripts/build-windows and a Linux build in build/)
Prints the reader's size against its goal (at most 1 MiB), the DLLs `objdump -p` lists (each
one every Windows 10 has), and the median start-up of each program with the ratio (goal at
most 1.5x). Runs in a Wine prefix of its own on a virtual screen of its own.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDOWS_BIN = os.path.join(ROOT, "build-windows", "bin")
READER = os.path.join(WINDOWS_BIN, "quire-reader.exe")
# DLLs every Windows 10 and 11 installation has in System32.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comdlg32.dll", "winmm.dll",
               "shell32.dll", "msvcrt.dll", "advapi32.dll", "ole32.dll", "comctl32.dll",
               "windowscodecs.dll", "uiautomationcore.dll", "oleaut32.dll", "shcore.dll",
               "usp10.dll"}


def needed_dlls(program):
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", program], check=True,
                         capture_output=True, text=True).stdout
    return [line.split(":", 1)[1].strip() for line in out.splitlines() if "DLL Name:" in line]


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    size = os.path.getsize(READER)
    print(f"reader size: {size} bytes = {size / 1024:.0f} KiB "
          f"({size / (1024 * 1024):.2f} of the 1 MiB goal)")
    dlls = needed_dlls(READER)
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    print("reader needs: " + ", ".join(dlls) + ("" if not foreign else
                                               "  NOT ON EVERY WINDOWS: " + ", ".join(foreign)))
    with tempfile.TemporaryDirectory() as work:
        book = os.path.join(work, "book.exe")
        tools = os.path.join(work, "bin")
        shutil.copytree(os.path.join(ROOT, "build", "bin"), tools,
                        ignore=shutil.ignore_patterns("*_tests", "*.map"))
        shutil.copy(READER, tools)
        subprocess.run([os.path.join(tools, "quire"), "make",
                        os.path.join(ROOT, "tests", "e2e", "book.toml"), "-o", book,
                        "--for", "windows"], check=True, capture_output=True)
        for program in ("quire-bare-window.exe", "quire-startup-runner.exe"):
            shutil.copy(os.path.join(WINDOWS_BIN, program), work)
        env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=")
        wine = "/usr/lib/wine/wine64" if os.path.exists("/usr/lib/wine/wine64") else "wine64"
        screen = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -nolisten tcp"]
        subprocess.run(screen + [wine, "wineboot", "--init"], env=env, capture_output=True)
        windows_path = lambda p: "Z:" + p.replace("/", "\\")
        out = subprocess.run(
            screen + [wine, os.path.join(work, "quire-startup-runner.exe"), str(runs),
                      windows_path(book), windows_path(os.path.join(work, "quire-bare-window.exe"))],
            env=env, check=True, capture_output=True, text=True).stdout
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    medians = []
    for line, name in zip(out.splitlines(), ("reader with a book", "bare native window")):
        times = [float(t) for t in line.split()[1:] if float(t) >= 0]
        medians.append(statistics.median(times))
        print(f"start-up to the painted window, {name}: median {medians[-1]:.0f} ms "
              f"of {len(times)} runs ({', '.join(f'{t:.0f}' for t in times)})")
    print(f"ratio reader / bare window: {medians[0] / medians[1]:.2f}x (goal at most 1.5x)")
    return 1 if foreign else 0


if __name__ == "__main__":
    sys.exit(main())
