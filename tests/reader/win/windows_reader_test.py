#!/usr/bin/env python3
"""The Windows reader's command links and document mode under wine64, on
Wine's own browser control: the reader's own navigation to a page argument
with a command runs the command after the control's event has returned
(EXIT# ends the reader, a lower-case #do# is no command, SHOW# shows its box
over the shown window, OPEN# starts a batch file, TOC1# and FIND# open their
panes), the page has the keyboard focus after start, and the browser
emulation value is written only where there was none and removed at close.

usage: windows_reader_test.py EBOOK_COMPILE READER PROBE WINEPREFIX WORKDIR"""
import os
import subprocess
import sys
import time

from checklist import check, finish
from wine_support import WINE, Display, close, describe, one_page_book, wine_env

compile_program, reader, probe, prefix, work = sys.argv[1:6]
env = wine_env(prefix)
book = one_page_book(compile_program, reader, work)


def start(page):
    return subprocess.Popen([WINE, book, page], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


def ends_within(run, seconds):
    try:
        run.wait(timeout=seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def wine_path(path):
    """The Windows form of a Linux path (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


EMULATION = "HKCU\\Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\" \
            "FEATURE_BROWSER_EMULATION"


def emulation_value():
    query = subprocess.run([WINE, "reg", "query", EMULATION, "/v", "book.exe"], env=env,
                           capture_output=True, text=True)
    for line in query.stdout.splitlines():
        if "book.exe" in line and "REG_DWORD" in line:
            return int(line.split()[-1], 16)
    return None


with Display(59) as display:
    env["DISPLAY"] = display.name

    run = start("index.htm#DO#EXIT#")
    ended = ends_within(run, 30)
    check(ended and run.returncode == 0, "index.htm#DO#EXIT# ends the reader (%s)" %
          (run.returncode if ended else "still running"))
    if not ended:
        close(run, book, env)

    run = start("index.htm#do#exit#")
    check(not ends_within(run, 6), "index.htm#do#exit# is no command: the reader stays")
    close(run, book, env)

    seen = os.path.join(work, "box.txt")
    run = start("index.htm#DO#SHOW#Hello%20world")
    subprocess.run([WINE, probe, seen, "30"], env=env, timeout=60)
    line = open(seen, encoding="utf-8").read().rstrip("\n") if os.path.exists(seen) else ""
    check(line == "HELLO WORLD\t1", "SHOW# box over the shown main window: %r" % line)
    close(run, book, env)

    marker = os.path.join(work, "marker.txt")
    batch = os.path.join(work, "mark.bat")
    with open(batch, "w") as f:
        f.write("@echo ran> \"%s\"\r\n" % wine_path(marker))
    target = wine_path(batch)[2:].replace("\\", "%5C")  # behind the drive
    run = start("index.htm#DO#OPEN#$DRV$" + target)
    for _ in range(150):
        if os.path.exists(marker):
            break
        time.sleep(0.1)
    check(os.path.exists(marker), "OPEN# of a batch file runs it")
    close(run, book, env)

    for command, pane in (("TOC1#", 131), ("FIND#", 132)):
        window = describe(book, os.path.join(work, command[:-1] + ".txt"), env,
                          page="index.htm#DO#" + command)
        shown = window.get(pane)
        check(shown is not None and shown[1] and window.get(130, (0, False))[1],
              "%s opens its pane: %s" % (command, shown))

    window = describe(book, os.path.join(work, "focus.txt"), env)
    area = window.get(121)
    check(area is not None and area[4], "the page area has the keyboard focus after start")

    # Document mode: written for the running reader where there was none,
    # removed when it closes; a value someone else wrote stays as it was.
    subprocess.run([WINE, "reg", "delete", EMULATION, "/v", "book.exe", "/f"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run = start("index.htm")
    time.sleep(4)
    check(emulation_value() == 11000, "browser emulation value 11000 while the reader runs")
    close(run, book, env)
    check(emulation_value() is None, "browser emulation value removed at close")
    subprocess.run([WINE, "reg", "add", EMULATION, "/v", "book.exe", "/t", "REG_DWORD", "/d",
                    "7000", "/f"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run = start("index.htm")
    time.sleep(4)
    check(emulation_value() == 7000, "a value the reader did not write is not overwritten")
    close(run, book, env)
    check(emulation_value() == 7000, "... nor removed")
    subprocess.run([WINE, "reg", "delete", EMULATION, "/v", "book.exe", "/f"], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
finish()
