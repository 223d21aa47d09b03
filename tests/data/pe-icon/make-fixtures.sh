#!/bin/bash
# Makes the small 32-bit Windows programs used by the icon tests:
#   reader-icon.exe  one icon (resource ID 1), a 32 x 32 256-colour image of
#                    2216 bytes, like the reader's own program icon
#   two-langs.exe    two icon images with ID 1 in different languages
#   icon32.ico       the icon file compiled into reader-icon.exe
# Needs mingw-w64 (i686-w64-mingw32-gcc, i686-w64-mingw32-windres) and python3.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 32 x 32 8-bit icon: a blue disc on transparent ground; `tint` changes the colour.
python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
def icon(tint):
    w = h = 32
    palette = [(0, 0, 0)] + [(tint[0] * i // 255, tint[1] * i // 255, tint[2] * i // 255) for i in range(1, 256)]
    rows, mask = b"", b""
    for y in range(h - 1, -1, -1):
        row, bits = bytearray(), 0
        for x in range(w):
            d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
            inside = d < 14
            row.append(max(1, 255 - int(d * 12)) if inside else 0)
            bits = bits << 1 | (0 if inside else 1)
        rows += bytes(row)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 8, 0, w * h, 0, 0, 256, 256)
    table = b"".join(struct.pack("BBBB", b, g, r, 0) for (r, g, b) in palette)
    image = header + table + rows + mask
    assert len(image) == 2216
    return image
def ico(image):
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 0, 0, 1, 8, len(image), 22) + image
blue, red = icon((40, 90, 255)), icon((255, 60, 40))
open(work + "/icon32.ico", "wb").write(ico(blue))
open(work + "/blue.bin", "wb").write(blue)
open(work + "/red.bin", "wb").write(red)
PY

cat > "$work/main.c" <<'C'
int __stdcall start(void) { return 0; }
C
cat > "$work/one.rc" <<'RC'
1 ICON "icon32.ico"
RC
# Raw images of resource type 3 (icon), so both can carry ID 1.
cat > "$work/two.rc" <<'RC'
LANGUAGE 0x09, 0x01
1 3 "blue.bin"
LANGUAGE 0x07, 0x01
1 3 "red.bin"
RC

build() {
    (cd "$work" && i686-w64-mingw32-windres "$1.rc" -O coff -o "$1.res")
    i686-w64-mingw32-gcc -Os -s -nostdlib -Wl,-e,_start@0 -o "$2" "$work/main.c" "$work/$1.res"
}
build one reader-icon.exe
build two two-langs.exe
cp "$work/icon32.ico" icon32.ico
ls -l reader-icon.exe two-langs.exe icon32.ico
