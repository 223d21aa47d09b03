#!/usr/bin/env python3
"""ebook-compile.exe end to end under wine64: it carries the readers the Linux
ebook-compile carries, imports system DLLs only, and builds the sample book
into a Windows and a Linux eBook byte for byte as the Linux ebook-compile
does, from Windows paths (drive letter, backslashes, Chinese names) and a
Chinese title.

usage: windows_compile_test.py LINUX_COMPILE WINDOWS_COMPILE PREFIX WORK EXAMPLES [I686_COMPILE]

WINDOWS_COMPILE is the x86_64 build, which runs here; I686_COMPILE, the
shipped 32-bit build, is read but not run (wine64 runs 64-bit programs only)."""
import os
import shutil
import subprocess
import sys

import pefile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "reader", "win"))
from checklist import check, finish  # noqa: E402
from pe_imports import imports_line  # noqa: E402
from wine_support import WINE, wine_env  # noqa: E402

linux_compile, windows_compile, prefix, work, examples = sys.argv[1:6]
i686_compile = sys.argv[6] if len(sys.argv) > 6 and sys.argv[6] else None


def block(data, name):
    """The raw bytes of the block NAME in a program or eBook, or None."""
    start_marker = b"#1!#" + name + b"\xb6"
    start = data.find(start_marker)
    if start < 0:
        return None
    start += len(start_marker)
    end = data.find(b"!2!#" + name, start)
    return data[start:end] if end >= 0 else None


def windows_path(path):
    """PATH as a Windows program names it: Wine shows the root as drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


linux_program = open(linux_compile, "rb").read()
programs = [(windows_compile, "IMAGE_FILE_MACHINE_AMD64", "x86_64 ebook-compile.exe")]
if i686_compile:
    programs.append((i686_compile, "IMAGE_FILE_MACHINE_I386", "i686 ebook-compile.exe"))
for path, machine, label in programs:
    pe = pefile.PE(path)
    check(pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE[machine], "%s: machine %s" % (label, machine))
    check(pe.OPTIONAL_HEADER.Subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_CUI"],
          label + ": console subsystem")
    check(*imports_line(pe, label))
    data = open(path, "rb").read()
    for name in (b"MAIN_PROG_FILE", b"MAIN_PROG_FILE_WIN32"):
        carried = block(data, name)
        check(carried is not None and carried == block(linux_program, name),
              "%s: carries %s as the Linux ebook-compile does" % (label, name.decode()))

shutil.rmtree(work, ignore_errors=True)
os.makedirs(os.path.join(work, "linux"))
os.makedirs(os.path.join(work, "windows"))
# Chinese names for the folder, the icon and the eBooks: every path that
# reaches the files must keep its UTF-8 on Windows.
site = os.path.join(work, "示例 书")
shutil.copytree(os.path.join(examples, "sample-book"), site)
icon = os.path.join(work, "图标.ico")
shutil.copyfile(os.path.join(examples, "sample-book.ico"), icon)
env = dict(wine_env(prefix), LANG="C.UTF-8")
# Each eBook: its file name without the ending, its switches.
books = [("书-for-windows", ["--target", "windows", "--icon", icon]),
         ("书-for-linux", ["--target", "linux"])]
common = ["--home", "01-welcome.htm", "--toc", "--title", "示例 Sample", "--enumber", "1234567",
          "--quiet"]
for name, extra in books:
    linux_run = subprocess.run([linux_compile, "--folder", site, *common, *extra, "--output",
                                os.path.join(work, "linux", name)],
                               capture_output=True, text=True)
    check(linux_run.returncode == 0, "Linux ebook-compile builds %s %s" % (name, linux_run.stderr))
    windows_extra = [windows_path(e) if e == icon else e for e in extra]
    windows_run = subprocess.run([WINE, windows_compile, "--folder", windows_path(site), *common,
                                  *windows_extra, "--output",
                                  windows_path(os.path.join(work, "windows", name))],
                                 env=env, capture_output=True, text=True)
    check(windows_run.returncode == 0,
          "ebook-compile.exe builds %s %s" % (name, windows_run.stderr))
    file_name = name + (".exe" if "windows" in extra else "")
    linux_book = os.path.join(work, "linux", file_name)
    windows_book = os.path.join(work, "windows", file_name)
    same = (os.path.exists(linux_book) and os.path.exists(windows_book) and
            open(linux_book, "rb").read() == open(windows_book, "rb").read())
    check(same, "%s: the same bytes from both programs" % file_name)

finish()
