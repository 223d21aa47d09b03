#!/usr/bin/env python3
# Draws ebook.ico: the reader's program icon, one 32 x 32 image of 256
# colours (2216 bytes), the size the compiler's icon replacement overwrites.
import struct, sys

W = H = 32
palette = [(0, 0, 0)] * 256
palette[1] = (40, 70, 140)    # cover
palette[2] = (250, 250, 245)  # pages
palette[3] = (150, 150, 160)  # page edges and lines
palette[4] = (220, 170, 40)   # bookmark ribbon

def pixel(x, y):  # y from the top
    if 4 <= x <= 27 and 3 <= y <= 28:
        if x == 15 or x == 16:
            return 3
        if 6 <= x <= 25 and 5 <= y <= 26:
            if y in (9, 12, 15, 18, 21) and (8 <= x <= 13 or 18 <= x <= 23):
                return 3
            return 2
        if 20 <= x <= 22 and y >= 27:
            return 4
        return 1
    if 20 <= x <= 22 and 27 <= y <= 30:
        return 4
    return 0

rows, mask = b"", b""
for y in range(H - 1, -1, -1):
    row, bits = bytearray(), 0
    for x in range(W):
        p = pixel(x, y)
        row.append(p)
        bits = bits << 1 | (0 if p else 1)
    rows += bytes(row)
    mask += struct.pack(">I", bits)
header = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 8, 0, W * H + len(mask), 0, 0, 256, 256)
image = header + b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette) + rows + mask
assert len(image) == 2216, len(image)
ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", W, H, 0, 0, 1, 8, len(image), 22) + image
open(sys.argv[1] if len(sys.argv) > 1 else "ebook.ico", "wb").write(ico)
