#!/usr/bin/env python3
"""Turns a 24- or 32-bit X window dump (xwd -root, xwd -id) into a PNG with
nothing but the standard library, so that the screenshot of a test can be
looked at; read_pixels gives the tests its pixels.

usage: xwd_to_png.py IN.xwd OUT.png"""
import struct
import sys
import zlib


def read_pixels(source):
    """(width, height, rows): each row a bytes object of R, G, B triples."""
    data = open(source, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    colours = fields[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit("xwd_to_png: only 24 or 32 bits per pixel, not %d" % bits_per_pixel)
    size = bits_per_pixel // 8
    pixels = data[header_size + colours * 12:]

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * size]
        row = bytearray()
        for x in range(0, len(line), size):
            value = int.from_bytes(line[x:x + size], "little" if byte_order == 0 else "big")
            row += bytes(((value >> s) & 0xFF) for s in shifts)
        rows.append(bytes(row))
    return width, height, rows


def convert(source, target):
    width, height, pixel_rows = read_pixels(source)
    rows = bytearray()
    for row in pixel_rows:
        rows.append(0)
        rows += row

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(target, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    convert(sys.argv[1], sys.argv[2])
