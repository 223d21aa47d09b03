"""Running the Windows reader under wine64 in tests: the environment, eBooks
built by ebook-compile (with settings changed afterwards where the command
line has no switch), an Xvfb display, and the window description that the
reader's test switch --describe-window writes."""
import os
import re
import shutil
import subprocess
import time
import zlib

WINE = "/usr/lib/wine/wine64"
# The virtual desktop that scripts/wine-prefix defines.
DESKTOP = "/desktop=ebook,1024x768"


def wine_env(prefix):
    return dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                WINEDLLOVERRIDES="mscoree,mshtml=")


def build_book(compile_program, reader, site, out, *extra):
    """Builds OUT.exe from SITE (home page index.htm); returns its path."""
    run = subprocess.run([compile_program, "--folder", site, "--home", "index.htm", "--toc",
                          "--title", "Wine test", "--enumber", "42", "--target", "windows",
                          "--reader", reader, "--output", out, "--quiet", *extra],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("ebook-compile failed: " + run.stderr)
    return out + ".exe"


def one_page_book(compile_program, reader, work):
    """A fresh WORK folder with an eBook of one home page: WORK/book.exe."""
    shutil.rmtree(work, ignore_errors=True)
    site = os.path.join(work, "site")
    os.makedirs(site)
    with open(os.path.join(site, "index.htm"), "w", encoding="utf-8") as f:
        f.write("<html><head><title>Home</title></head><body>home</body></html>")
    return build_book(compile_program, reader, site, os.path.join(work, "book"))


def block_of(book, name):
    """The bytes of an eBook and where the compressed payload of its block
    NAME (bytes, as stored) lies."""
    data = open(book, "rb").read()
    start = data.index(b"#1!#" + name + b"\xb6") + len(name) + 5
    end = data.index(b"!2!#" + name, start)
    return data, start, end


def settings_of(book):
    """The settings text of an eBook and where its compressed block lies."""
    data, start, end = block_of(book, b"XSE1.QVOC")
    return data, start, end, zlib.decompress(data[start:end]).decode("utf-8")


def with_settings(book, out, change):
    """Copies BOOK to OUT with its settings text replaced by change(text)."""
    data, start, end, text = settings_of(book)
    with open(out, "wb") as f:
        f.write(data[:start] + zlib.compress(change(text).encode("utf-8")) + data[end:])
    return out


def set_data(text, **positions):
    """The settings text with DATA characters replaced: set_data(t, p28='0')."""
    def replace(match):
        flags = list(match.group(2))
        for key, value in positions.items():
            flags[int(key[1:])] = value
        return match.group(1) + "".join(flags)
    return re.sub(r"(?m)^(DATA=)(.*)$", replace, text, count=1)


def set_key(text, section, key, value):
    """The settings text with KEY of [SECTION] set to VALUE."""
    lines = text.splitlines()
    at = None
    for i, line in enumerate(lines):
        if line.strip() == "[" + section + "]":
            at = i
        elif at is not None and line.split("=", 1)[0] == key:
            lines[i] = key + "=" + value
            return "\r\n".join(lines) + "\r\n"
        elif at is not None and line.startswith("["):
            break
    if at is None:
        lines += ["[" + section + "]"]
        at = len(lines) - 1
    lines.insert(at + 1, key + "=" + value)
    return "\r\n".join(lines) + "\r\n"


class Display:
    """An Xvfb server for the Wine windows of one test."""

    def __init__(self, number):
        self.name = ":%d" % number
        self.server = None
        if shutil.which("Xvfb"):
            self.server = subprocess.Popen(
                ["Xvfb", self.name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.server:
            self.server.terminate()
            self.server.wait()


def parse_description(path):
    """{id: (class, visible, [x, y, w, h], items, focus)} of a description."""
    children = {}
    if not os.path.exists(path):
        return children
    for line in open(path, encoding="utf-8"):
        fields = line.rstrip("\n").split("\t")
        ident, kind, visible, box, items = fields[:5]
        focus = len(fields) > 5 and fields[5] == "1"
        children.setdefault(int(ident), (kind, visible == "1", [int(v) for v in box.split()],
                                          int(items), focus))
    return children


def boxes_of_class(path, kind):
    """The boxes of every window of class KIND in a description."""
    found = []
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            fields = line.rstrip("\n").split("\t")
            if fields[1] == kind:
                found.append([int(v) for v in fields[3].split()])
    return found


def describe(book, out, env, page=None, desktop=False, timeout=60):
    """Runs BOOK --describe-window OUT [PAGE]; returns the description."""
    if os.path.exists(out):
        os.remove(out)
    command = [WINE] + (["explorer", DESKTOP] if desktop else []) + \
              [book, "--describe-window", out] + ([page] if page else [])
    subprocess.run(command, env=env, timeout=timeout, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    for _ in range(300):  # explorer may return before the reader has written
        if os.path.exists(out):
            break
        time.sleep(0.1)
    return parse_description(out)


def close(run, book, env):
    """Closes the eBook's window as a user would (WM_CLOSE) and waits."""
    for _ in range(60):
        subprocess.run([WINE, "taskkill", "/im", os.path.basename(book)], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            run.wait(timeout=0.5)
            return
        except subprocess.TimeoutExpired:
            pass
    run.kill()


def find_window(caption, display, seconds=60):
    """The X window id of the top window with this caption, or None."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree", "-display", display],
                              capture_output=True, text=True).stdout
        for line in tree.splitlines():
            if '"%s"' % caption in line:
                return line.split()[0]
        time.sleep(0.3)
    return None


def grab(window, display, png):
    """Captures one window (the root shows Wine's dialogs black under Xvfb);
    keeps a PNG to look at and returns (width, height, rows of RGB bytes)."""
    from xwd_to_png import convert, read_pixels
    dump = png[:-4] + ".xwd"
    subprocess.run(["xwd", "-id", window, "-display", display, "-out", dump], check=True)
    convert(dump, png)
    print("screenshot: " + png)
    return read_pixels(dump)
