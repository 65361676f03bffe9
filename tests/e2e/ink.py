#!/usr/bin/env python3
"""Where a window's picture (an xwd dump, 24 or 32 bits per pixel ZPixmap) differs from its
background colour within a band of rows: prints "left right" (inclusive pixel columns), or
"none". The background is the colour of the pixel at (2, top).

Usage: ink.py FILE TOP BOTTOM"""
import struct
import sys


def main():
    path, top, bottom = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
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

    background = pixel(2, top)
    left, right = width, -1
    for y in range(max(top, 0), min(bottom, height)):
        for x in range(width):
            if pixel(x, y) != background:
                left, right = min(left, x), max(right, x)
    print("none" if right < 0 else "%d %d" % (left, right))


main()
