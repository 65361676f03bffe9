#!/usr/bin/env python3
"""Writes ../shared/bmp/bmp8.bmp as bmp8.gif and, with its palette entry 186 transparent, as
bmp8-transparent.gif: the bitmap's palette as the global colour table, 9-bit LZW codes with a
clear code before every 250 pixels, so the codes never widen. Run from this folder."""
import struct

b = open('../shared/bmp/bmp8.bmp', 'rb').read()
off = struct.unpack_from('<I', b, 10)[0]
hs, w, h = struct.unpack_from('<Iii', b, 14)
pal = b[14 + hs:14 + hs + 1024]
stride = (w + 3) & ~3
idx = b''.join(b[off + (h - 1 - y) * stride:off + (h - 1 - y) * stride + w] for y in range(h))
table = b''.join(bytes((pal[i * 4 + 2], pal[i * 4 + 1], pal[i * 4])) for i in range(256))
codes = []
for i in range(0, len(idx), 250):
    codes.append(256)
    codes.extend(idx[i:i + 250])
codes.append(257)
bits = n = 0
packed = bytearray()
for c in codes:
    bits |= c << n
    n += 9
    while n >= 8:
        packed.append(bits & 255)
        bits >>= 8
        n -= 8
if n:
    packed.append(bits & 255)
data = bytearray([8])
for i in range(0, len(packed), 255):
    data += bytes([len(packed[i:i + 255])]) + packed[i:i + 255]
data.append(0)
screen = b'GIF89a' + struct.pack('<HHBBB', w, h, 0xF7, 0, 0) + table
image = b',' + struct.pack('<HHHHB', 0, 0, w, h, 0) + bytes(data) + b';'
open('bmp8.gif', 'wb').write(screen + image)
control = b'\x21\xF9\x04\x01\x00\x00' + bytes([186]) + b'\x00'
open('bmp8-transparent.gif', 'wb').write(screen + control + image)
