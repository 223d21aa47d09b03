#!/usr/bin/env python3
"""What a reader of a Windows eBook sees, under wine64 and Xvfb: the about
window as designed, and the toolbar drawn in the author's colours with the
pictures above the captions. Each window is captured to a PNG beside the
checks.

usage: reader_look_test.py EBOOK_COMPILE READER WINEPREFIX WORKDIR"""
import os
import shutil
import subprocess
import sys
import time

from checklist import check, finish
from wine_support import WINE, Display, close, find_window, grab, set_key, wine_env, with_settings

compile_program, reader, prefix, work = sys.argv[1:5]
env = wine_env(prefix)
if not all(shutil.which(tool) for tool in ("Xvfb", "xwd", "xwininfo")):
    print("no Xvfb, xwd or xwininfo: nothing to look at")
    sys.exit(0)
screen = Display(58)
display = screen.name
env["DISPLAY"] = display

shutil.rmtree(work, ignore_errors=True)
site = os.path.join(work, "site")
os.makedirs(site)
with open(os.path.join(site, "index.htm"), "w", encoding="utf-8") as f:
    f.write("<html><head><title>Home</title></head><body>home</body></html>")

BACKGROUND = (0x33, 0x66, 0x99)
CAPTION = (0xCC, 0x00, 0x33)
BACK_ARROW = (60, 150, 70)  # the inside of the default Back picture


def delphi_colour(rgb):
    return "$00%02X%02X%02X" % (rgb[2], rgb[1], rgb[0])


book = os.path.join(work, "look")
run = subprocess.run([compile_program, "--folder", site, "--home", "index.htm", "--title",
                      "Look test", "--enumber", "978-7", "--target", "windows", "--reader",
                      reader, "--output", book, "--quiet"], capture_output=True, text=True)
check(run.returncode == 0, "ebook-compile --target windows " + run.stderr)
book += ".exe"


def settings(text):
    for section, key, value in [
            ("cInfo", "author", "作者"), ("cInfo", "web", "http://w.example/"),
            ("cInfo", "email", "a@b.example"), ("cInfo", "about", "free text"),
            ("cTool", "bgColor", delphi_colour(BACKGROUND)),
            ("cTool", "txColor", delphi_colour(CAPTION)), ("cTool", "BL8", "关于本书"),
            ("search", "5", "关上")]:
        text = set_key(text, section, key, value)
    return text


with_settings(book, book, settings)

# The about window: its controls, texts and sizes as the reader lists them
# from inside the box, and a capture while it is open.
listing = os.path.join(work, "about.txt")
about_run = subprocess.Popen([WINE, book, "--describe-about", listing], env=env,
                             stderr=subprocess.DEVNULL)
box = find_window("关于本书", display)
check(box is not None, "the about window shows, captioned as the About button")
if box:
    time.sleep(0.5)
    grab(box, display, os.path.join(work, "about.png"))
try:
    about_run.wait(timeout=60)
except subprocess.TimeoutExpired:
    about_run.kill()
controls = {}
if os.path.exists(listing):
    for line in open(listing, encoding="utf-8"):
        ident, kind, visible, place, _, _, text = line.rstrip("\n").split("\t")
        controls[int(ident)] = (kind, visible == "1", [int(v) for v in place.split()], text)
window = controls.get(0)
check(window is not None and window[2][2:] == [361, 277] and window[3] == "关于本书",
      "about window: client 361 x 277, caption from BL8: %s" % (window,))
lines = controls.get(201)
check(lines is not None and lines[0].lower() == "edit" and lines[2] == [8, 8, 345, 233] and
      lines[3] == "\\nLook test\\n\\n978-7\\n\\n作者\\n\\nhttp://w.example/\\n\\n"
                  "a@b.example\\n\\nfree text\\n",
      "aboutms lists title, number, author, web, mail, about: %s" % (lines,))
note = controls.get(204)
check(note is not None and note[3] == "使用 Quirvo 电子书编译器创建" and note[2][:2] == [8, 253],
      "Label1 at the bottom left: %s" % (note,))
button = controls.get(1)
check(button is not None and button[3] == "关上" and button[2] == [278, 249, 75, 24],
      "Button1 captioned by the search pane's close text: %s" % (button,))
check(all(controls.get(i) for i in (202, 203)), "Bevel1 and Bevel8 are there")

# The toolbar in the author's colours, with the default pictures.
reader_run = subprocess.Popen([WINE, book], env=env, stderr=subprocess.DEVNULL)
main = find_window("Look test", display)
check(main is not None, "the reader's window shows")
if main:
    time.sleep(1.5)
    width, height, rows = grab(main, display, os.path.join(work, "toolbar.png"))
    toolbar = rows[:50]

    def count(colour):
        wanted = bytes(colour)
        return sum(sum(1 for x in range(0, len(row), 3) if row[x:x + 3] == wanted)
                   for row in toolbar)

    check(count(BACKGROUND) > width * 20, "the toolbar is painted in bgColor (%d pixels)" %
          count(BACKGROUND))
    check(count(CAPTION) > 20, "captions are drawn in txColor (%d pixels)" % count(CAPTION))
    check(count(BACK_ARROW) > 5, "the default pictures are drawn (%d pixels of the Back arrow)" %
          count(BACK_ARROW))
    # The picture sits above its caption: the arrow's rows end before the
    # caption's begin.
    arrow_rows = [y for y, row in enumerate(toolbar)
                  if bytes(BACK_ARROW) in [row[x:x + 3] for x in range(0, 150, 3)]]
    text_rows = [y for y, row in enumerate(toolbar)
                 if bytes(CAPTION) in [row[x:x + 3] for x in range(0, 150, 3)]]
    check(arrow_rows and text_rows and max(arrow_rows) < min(text_rows),
          "pictures above captions (arrow rows %s, caption rows %s)" %
          (arrow_rows[:1] + arrow_rows[-1:], text_rows[:1] + text_rows[-1:]))
close(reader_run, book, env)

# The search of all pages runs while the window answers: the status says so
# at once, timer ticks are handled meanwhile, and the count comes at the end.
search_site = os.path.join(work, "many")
os.makedirs(search_site)
filler = "".join("<p>%d filler text of a long page</p>" % i for i in range(4000))
for n in range(120):
    with open(os.path.join(search_site, "p%03d.htm" % n), "w", encoding="utf-8") as f:
        word = "needle" if n % 40 == 7 else "hay"
        f.write("<html><head><title>Page %d</title></head><body>%s %s</body></html>" %
                (n, filler, word))
search_book = os.path.join(work, "search")
run = subprocess.run([compile_program, "--folder", search_site, "--home", "p000.htm", "--title",
                      "Search test", "--target", "windows", "--reader", reader, "--output",
                      search_book, "--quiet"], capture_output=True, text=True)
check(run.returncode == 0, "ebook-compile of 120 long pages " + run.stderr)
report_file = os.path.join(work, "search.txt")
subprocess.run([WINE, search_book + ".exe", "--describe-search", "NEEDLE", report_file], env=env,
               stderr=subprocess.DEVNULL, timeout=180)
report = {}
hits = []
if os.path.exists(report_file):
    for line in open(report_file, encoding="utf-8"):
        key, value = line.rstrip("\n").split("\t", 1)
        if key == "hit":
            hits.append(value)
        else:
            report[key] = value
check(report.get("during") == "正在搜索...", "the status while searching: %s" % report)
check(int(report.get("ticks", "0")) > 0, "the window handled its timer meanwhile: %s" % report)
check(report.get("after") == "3 页面找到" and hits == ["Page 7", "Page 47", "Page 87"],
      "the count and the results at the end: %s %s" % (report.get("after"), hits))
screen.__exit__()
finish()
