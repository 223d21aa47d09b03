#!/usr/bin/env python3
"""The Windows reader's search on a big book, under wine64 and Xvfb: the
word index the build adds answers the search, with the pages the scan
finds; a damaged index leaves the search to the scan, with the same pages.
That the index answers shows with the index of another book of the same
page names, which puts the word on other pages.

usage: windows_search_index_test.py EBOOK_COMPILE READER WINEPREFIX WORKDIR"""
import os
import shutil
import subprocess
import sys

from checklist import check, finish
from wine_support import WINE, Display, block_of, wine_env

compile_program, reader, prefix, work = sys.argv[1:5]
env = wine_env(prefix)
if not shutil.which("Xvfb"):
    print("no Xvfb: no window to search in")
    sys.exit(0)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

INDEX = b"XIDX.QVOC"
# Enough page bytes for the build to add the index (64 MiB), of few words.
FILLER = "<p>filler text of a long page</p>" * 18000


def big_book(name, needle_pages):
    site = os.path.join(work, name + "-site")
    os.makedirs(site)
    for n in range(120):
        with open(os.path.join(site, "p%03d.htm" % n), "w", encoding="utf-8") as f:
            f.write("<html><head><title>Page %d</title></head><body>%s %s</body></html>" %
                    (n, FILLER, "needle" if n in needle_pages else "hay"))
    out = os.path.join(work, name)
    run = subprocess.run([compile_program, "--folder", site, "--home", "p000.htm", "--title",
                          "Index test", "--target", "windows", "--reader", reader, "--output",
                          out, "--quiet"], capture_output=True, text=True)
    shutil.rmtree(site)
    check(run.returncode == 0, "ebook-compile of 120 pages of 600 KB" +
          ("" if run.returncode == 0 else ": " + run.stderr))
    return out + ".exe"


def with_index(book, name, payload):
    """A copy of BOOK, named NAME, whose index block holds PAYLOAD."""
    data, start, end = block_of(book, INDEX)
    out = os.path.join(work, name)
    with open(out, "wb") as f:
        f.write(data[:start] + payload + data[end:])
    return out


def search(book, query):
    report_file = book + ".txt"
    subprocess.run([WINE, book, "--describe-search", query, report_file], env=env,
                   stderr=subprocess.DEVNULL, timeout=180)
    hits, after = [], None
    if os.path.exists(report_file):
        for line in open(report_file, encoding="utf-8"):
            key, value = line.rstrip("\n").split("\t", 1)
            if key == "hit":
                hits.append(value)
            elif key == "after":
                after = value
    return after, hits


def index_of(book):
    data, start, end = block_of(book, INDEX)
    return data[start:end]


book = big_book("book", {7, 47, 87})
payload = index_of(book)
check(len(payload) > 0, "the big book carries a word index")
middle = len(payload) // 2
damaged = payload[:middle] + bytes([payload[middle] ^ 0x41]) + payload[middle + 1:]
foreign = index_of(big_book("other", {13, 53}))
found = ["Page 7", "Page 47", "Page 87"]
with Display(59) as screen:
    env["DISPLAY"] = screen.name
    for what, reading, query, expected in [
            ("its index", book, "NEEDLE", found),
            ("its index, a phrase", book, '"long page</p> needle"', found),
            ("a damaged index", with_index(book, "damaged.exe", damaged), "NEEDLE", found),
            ("another book's index", with_index(book, "foreign.exe", foreign), "NEEDLE",
             ["Page 13", "Page 53"])]:
        after, hits = search(reading, query)
        check(after == "%d 页面找到" % len(expected) and hits == expected,
              "search %s with %s: %s %s" % (query, what, after, hits))
finish()
