#!/usr/bin/env python3
"""End to end under wine64: ebook-compile builds Windows eBooks of a small
site with the x86_64 reader; the eBook fetches its pages through its own
registered handler (the URL layer's path, as the browser control would), and
in folder mode extracts below %TEMP%, shows its window (a screenshot is kept
when Xvfb and xwd are there) and removes the folder when closed. Under Xvfb
the reader also describes its window's layout (--describe-window) and writes
its last page to Wine's registry when its window closes.

usage: windows_ebook_test.py EBOOK_COMPILE READER WINEPREFIX WORKDIR"""
import os
import shutil
import subprocess
import sys
import time
import urllib.parse

from checklist import check, finish
from wine_support import WINE as wine, close, parse_description, wine_env

compile_program, reader, prefix, work = sys.argv[1:5]
env = wine_env(prefix)


shutil.rmtree(work, ignore_errors=True)
site = os.path.join(work, "site")
os.makedirs(os.path.join(site, "img"))
pages = {
    "index.htm": "<html><head><title>Home</title></head><body>"
                 "<a href='页面.htm'>cn</a> <a href='a page.htm'>blank</a> "
                 "<a href='index.htm?x=1#top'>query</a> <a href='missing.htm'>gone</a>"
                 "<a href='#DO#SHOW#hello'>cmd</a></body></html>",
    "页面.htm": "<html><head><title>页面</title></head><body>中文页面</body></html>",
    "a page.htm": "<html><head><title>Blank</title></head><body>blank name</body></html>",
    "style.css": "body { color: #123456 }",
}
for name, text in pages.items():
    with open(os.path.join(site, name), "w", encoding="utf-8") as f:
        f.write(text)
# Larger than the handler's first piece, so that it streams.
png = bytes((i * 7919) % 251 for i in range(200000))
with open(os.path.join(site, "img", "pic.png"), "wb") as f:
    f.write(png)


def build(name, *extra):
    out = os.path.join(work, name)
    run = subprocess.run([compile_program, "--folder", site, "--home", "index.htm", "--toc",
                          "--show-toc", "--title", "Wine test", "--enumber", "42",
                          "--target", "windows", "--reader", reader, "--output", out,
                          "--quiet", *extra], capture_output=True, text=True)
    check(run.returncode == 0, " ".join(["ebook-compile --target windows", *extra]) +
          ("" if run.returncode == 0 else ": " + run.stderr))
    check(os.path.exists(out + ".exe"), name + ".exe written")
    return out + ".exe"


# A type only the system knows (by the extension, from its registry): the
# handler reports it, and hands the control a file of the page, as plug-ins
# and downloads need.
clip = bytes(range(256)) * 40
os.makedirs(os.path.join(site, "media"))
with open(os.path.join(site, "media", "clip.qzx"), "wb") as f:
    f.write(clip)
subprocess.run([wine, "reg", "add", "HKCR\\.qzx", "/v", "Content Type", "/d",
                "application/x-quirvo-test", "/f"], env=env, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL)
book = build("book")
fetched = os.path.join(work, "fetched.txt")
addresses = [
    "http://ebook/index.htm",
    "http://ebook/" + urllib.parse.quote("页面.htm"),
    "http://ebook/a%20page.htm",
    "http://ebook/INDEX.HTM?x=1#top",
    "http://ebook/missing.htm",
    "http://ebook/style.css",
    "http://ebook/img/pic.png",
    "http://ebook/media/clip.qzx",
]
run = subprocess.run([wine, book, "--fetch", fetched, *addresses], env=env, timeout=120)
check(run.returncode == 0, "every address fetched (exit %d)" % run.returncode)
records = {}
if os.path.exists(fetched):
    data = open(fetched, "rb").read()
    at = 0
    while at < len(data):
        line_end = data.index(b"\n", at)
        address, kind, size, cache = data[at:line_end].decode("utf-8").split("\t")
        body_start = line_end + 1
        length = int(size) if size.isdigit() else 0
        records[address] = (kind, data[body_start:body_start + length], cache)
        at = body_start + length + 1
expect = [
    (addresses[0], "text/html", pages["index.htm"].encode()),
    (addresses[1], "text/html", pages["页面.htm"].encode()),
    (addresses[2], "text/html", pages["a page.htm"].encode()),
    (addresses[3], "text/html", pages["index.htm"].encode()),
    (addresses[4], None, b""),
    (addresses[5], "text/css", pages["style.css"].encode()),
    (addresses[6], "image/png", png),
    (addresses[7], "application/x-quirvo-test", clip),
]
for address, kind, body in expect:
    got = records.get(address)
    check(got is not None and got[1] == body and (kind is None or got[0] == kind),
          "served %s (%s)" % (address, got[0] if got else "nothing"))
clip_record = records.get(addresses[7], ("", b"", "-"))
check(clip_record[2] == str(len(clip)),
      "a file of the page for plug-ins and downloads: %s, file of %s bytes" %
      (clip_record[0], clip_record[2]))
check(records.get(addresses[0], ("", "", ""))[2] == "-", "no file for a page the control shows")

# Folder mode: the files go below %TEMP% while the window is open, and are
# gone after it closed.
folder_book = build("folder", "--folder-mode")
temp = os.path.join(prefix, "drive_c", "users", os.environ.get("USER", "root"), "Temp")
os.makedirs(temp, exist_ok=True)
before = set(os.listdir(temp))
xvfb = shutil.which("Xvfb")
display = None
if xvfb:
    display = ":57"
    server = subprocess.Popen([xvfb, display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    env["DISPLAY"] = display
reader_run = subprocess.Popen([wine, folder_book], env=env)
made = set()
for _ in range(60):
    time.sleep(0.5)
    made = {n for n in set(os.listdir(temp)) - before if n.startswith("TMP")}
    if made:
        break
check(len(made) == 1, "folder mode made one TMP folder below %TEMP%: " + ", ".join(made))
if made:
    folder = os.path.join(temp, made.pop())
    time.sleep(2)
    # The reader's claimed folder holds its mark and the pages' folder.
    inner = [n for n in os.listdir(folder) if n.startswith("TMP")]
    check(os.path.exists(os.path.join(folder, "claimed-by-reader")) and len(inner) == 1,
          "the folder is claimed and holds one pages' folder: " + ", ".join(os.listdir(folder)))
    pages_folder = os.path.join(folder, inner[0]) if inner else folder
    names = sorted(os.path.relpath(os.path.join(d, f), pages_folder)
                   for d, _, files in os.walk(pages_folder) for f in files)
    check(names == sorted(["INDEX.HTM", "页面.HTM", "A PAGE.HTM", "STYLE.CSS",
                           os.path.join("IMG", "PIC.PNG"), os.path.join("MEDIA", "CLIP.QZX")]),
          "extracted " + ", ".join(names))
    if display and shutil.which("xwd"):
        shot = os.path.join(work, "window.xwd")
        subprocess.run(["xwd", "-root", "-display", display, "-out", shot])
        picture = os.path.join(work, "window.png")
        subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "xwd_to_png.py"),
                        shot, picture])
        print("screenshot: " + picture)
    close(reader_run, folder_book, env)
    check(not os.path.exists(folder), "temporary folder removed at close")
else:
    reader_run.kill()

# The window's layout, as the reader itself describes it: the toolbar's
# buttons, the TOC tree with the three pages, the browser's area.
if display:
    described = os.path.join(work, "window.txt")
    subprocess.run([wine, book, "--describe-window", described], env=env, timeout=60,
                   stderr=subprocess.DEVNULL)
    children = parse_description(described)
    buttons = [children.get(ident) for ident in range(101, 111)]
    check(all(b and b[1] and b[2][2] > 0 for b in buttons), "ten toolbar buttons shown")
    tree = children.get(135)
    check(tree is not None and tree[0].lower() == "systreeview32" and tree[1] and
          tree[2][2] > 100 and tree[2][3] > 100 and tree[3] == 3,
          "TOC tree shown with its three pages: %s" % (tree,))
    area = children.get(121)
    check(area is not None and area[1] and tree is not None and area[2][0] >= tree[2][2],
          "browser area beside the TOC pane: %s" % (area,))

# The last page: the reader itself writes it to the registry when it closes.
if display:
    last_book = build("last", "--last-page")
    key = "HKCU\\Software\\QUIRVO eBook\\Wine test42"
    subprocess.run([wine, "reg", "delete", key, "/f"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    reader_run = subprocess.Popen([wine, last_book], env=env, stderr=subprocess.DEVNULL)
    time.sleep(3)
    close(reader_run, last_book, env)
    query = subprocess.run([wine, "reg", "query", key, "/v", "bookmark"], env=env,
                           capture_output=True, text=True)
    check("http://ebook/index.htm" in query.stdout,
          "last page in the registry after close: " + query.stdout.strip().replace("\n", " "))

    # A stored last page is outside input: a command address that another
    # program or a page from elsewhere left there runs nothing at start.
    mark = os.path.join(work, "mark.txt")
    batch = os.path.join(work, "mark.bat")
    with open(batch, "w") as f:
        f.write("echo ran > Z:%s\r\n" % mark.replace("/", "\\"))
    target = "Z:" + batch.replace("/", "\\")
    for stored in ["http://127.0.0.1:1/x#DO#OPEN#" + target,
                   "http://127.0.0.1:1/#x%23DO%23OPEN%23" + target.replace("\\", "%5C"),
                   "http://ebook/index.htm#%44O#open#" + target]:
        if os.path.exists(mark):
            os.remove(mark)
        subprocess.run([wine, "reg", "add", key, "/v", "bookmark", "/d", stored, "/f"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["/usr/lib/wine/wineserver64", "-w"], env=env)
        reader_run = subprocess.Popen([wine, last_book], env=env, stderr=subprocess.DEVNULL)
        time.sleep(4)
        close(reader_run, last_book, env)
        check(os.path.exists(batch) and not os.path.exists(mark),
              "stored command address not run at start: " + stored)
    server.terminate()
finish()
