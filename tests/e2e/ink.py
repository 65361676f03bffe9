#!/usr/bin/env python3
"""Where a window's picture (an xwd dump, 24 or 32 bits per pixel ZPixmap) differs from its
background colour within a band of rows: prints "left right" (inclusive pixel columns), or
"none". The background is the colour of the pixel at (2, top). With LEFT and RIGHT, only the
columns from LEFT to RIGHT (exclusive) count, and the background is the pixel at (LEFT, top).

Usage: ink.py FILE TOP BOTTOM [LEFT RIGHT]"""
import struct
import sys


def main():
    path, top, bottom = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    first, last = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else (None, None)
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        sys.exit("unexpected pixel size %d" % bits_per_pixel)
    step = bits_per_pixel // 8
    pixels = data[header_size + 12 * ncolors:]

    def pixel(x, y):
        at = y * bytes_per_line + x * step
        return pixels[at:at + 3]

    if first is None:
        first, last = 0, width
    background = pixel(2 if first == 0 else first, top)
    left, right = width, -1
    for y in range(max(top, 0), min(bottom, height)):
        for x in range(max(first, 0), min(last, width)):
            if pixel(x, y) != background:
                left, right = min(left, x), max(right, x)
    print("none" if right < 0 else "%d %d" % (left, right))


main()
