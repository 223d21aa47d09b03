#!/usr/bin/env python3
"""The Windows readers and eBooks read by an independent PE reader (pefile):
machine and subsystem, imports of system DLLs only, the shipped reader's
size, the icon image ID 1 that the compiler replaces, and identical bytes from
two links of the reader and from two builds of an eBook with a fixed E-ISBN.

usage: pe_check_test.py EBOOK_COMPILE READER READER_TWIN ICON WORKDIR [SHIPPED_READER SHIPPED_TWIN]

READER and READER_TWIN are two links of the x86_64 reader; SHIPPED_READER is
the i686 reader that eBooks carry and SHIPPED_TWIN a second link of it
(checked when given)."""
import os
import shutil
import struct
import subprocess
import sys

import pefile

from checklist import check, finish
from pe_imports import imports_line

compile_program, reader, twin, icon, work = sys.argv[1:6]
shipped = sys.argv[6] if len(sys.argv) > 6 and sys.argv[6] else None
shipped_twin = sys.argv[7] if shipped and len(sys.argv) > 7 else None


def same_bytes(a, b):
    return os.path.exists(a) and os.path.exists(b) and open(a, "rb").read() == open(b, "rb").read()


def icon_image(pe, wanted_id):
    """Bytes of the RT_ICON image with that ID, or None."""
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_ICON"]:
            continue
        for entry in kind.directory.entries:
            if entry.id == wanted_id:
                data = entry.directory.entries[0].data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


def group_icon_ids(pe):
    ids = []
    for kind in getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None).entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_GROUP_ICON"]:
            continue
        for entry in kind.directory.entries:
            data = entry.directory.entries[0].data.struct
            raw = pe.get_data(data.OffsetToData, data.Size)
            count = struct.unpack_from("<H", raw, 4)[0]
            ids += [struct.unpack_from("<H", raw, 6 + 14 * i + 12)[0] for i in range(count)]
    return ids


def check_program(path, machine, label):
    pe = pefile.PE(path)
    check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE[machine],
          "%s: machine %s" % (label, machine))
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          label + ": Windows GUI subsystem")
    check(*imports_line(pe, label))
    check(pe.FILE_HEADER.TimeDateStamp == 0, label + ": no link time stamp")
    image = icon_image(pe, 1)
    check(image is not None and 1 in group_icon_ids(pe), label + ": icon group shows image ID 1")
    return pe


check_program(reader, "IMAGE_FILE_MACHINE_AMD64", "x86_64 reader")
if shipped:
    check_program(shipped, "IMAGE_FILE_MACHINE_I386", "i686 reader")
    # Every eBook carries this program: it is kept under 500 KiB.
    size = os.path.getsize(shipped)
    check(size < 500 * 1024, "i686 reader under 500 KiB (%d bytes)" % size)


check(same_bytes(reader, twin), "two links of the reader are identical")
if shipped_twin is not None:
    check(same_bytes(shipped, shipped_twin), "two links of the i686 reader are identical")

shutil.rmtree(work, ignore_errors=True)
site = os.path.join(work, "site")
os.makedirs(site)
with open(os.path.join(site, "index.htm"), "w") as f:
    f.write("<html><head><title>Icon</title></head><body>icon</body></html>")
books = []
for name in ("one", "two"):
    out = os.path.join(work, name)
    run = subprocess.run([compile_program, "--folder", site, "--home", "index.htm", "--toc",
                          "--title", "PE", "--enumber", "7", "--icon", icon, "--target",
                          "windows", "--reader", shipped or reader, "--output", out, "--quiet"],
                         capture_output=True, text=True)
    check(run.returncode == 0, "ebook-compile --icon builds " + name + run.stderr)
    books.append(out + ".exe")
if all(os.path.exists(book) for book in books):
    check(open(books[0], "rb").read() == open(books[1], "rb").read(),
          "two builds with the same --enumber are identical")
    before = icon_image(pefile.PE(shipped or reader), 1)
    book = pefile.PE(books[0])
    after = icon_image(book, 1)
    header = struct.unpack_from("<IiiHH", after, 0) if after else None
    check(after is not None and after != before and header == (40, 32, 64, 1, 8),
          "the chosen icon replaced image ID 1 (32 x 32, 256 colours): %s" % (header,))
    check(1 in group_icon_ids(book), "the eBook's icon group still shows image ID 1")

finish()
