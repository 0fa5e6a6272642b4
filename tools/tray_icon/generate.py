#!/usr/bin/env python3
"""Writes the tray icon (src/components/assets/icon/tray.ico): a heart in the theme's seed colour,
16 and 32 pixels, 32-bit BMP entries with alpha, drawn from the heart curve with 4x4 supersampling."""
import struct
import sys

SEED = (0x3E, 0x6B, 0x4F)  # the theme's seed colour


def coverage(size, px, py):
    inside = 0
    for sy in range(4):
        for sx in range(4):
            # The heart curve (x² + y² − 1)³ − x²y³ ≤ 0 over [-1.3, 1.3] × [-1.2, 1.4].
            x = ((px + (sx + 0.5) / 4) / size) * 2.6 - 1.3
            y = 1.4 - ((py + (sy + 0.5) / 4) / size) * 2.6
            inside += (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0
    return inside / 16


def bmp_entry(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in range(size - 1, -1, -1):  # bottom-up
        for col in range(size):
            alpha = round(coverage(size, col, row) * 255)
            pixels += bytes((SEED[2], SEED[1], SEED[0], alpha))
    mask_row = ((size + 31) // 32) * 4
    return header + bytes(pixels) + bytes(mask_row * size)


def main(path):
    entries = [(size, bmp_entry(size)) for size in (16, 32)]
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in entries:
        out += data
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/components/assets/icon/tray.ico")
