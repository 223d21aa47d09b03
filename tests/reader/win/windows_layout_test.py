#!/usr/bin/env python3
"""The Windows reader's layout under wine64, in Wine's virtual desktop: for
every border style, start state and with and without the TOC pane shown at
start, the reader describes its window (--describe-window) and the toolbar
spans the client area while the browser area, and the browser control's own
window inside it, fill the client area less toolbar and side pane.

usage: windows_layout_test.py EBOOK_COMPILE READER WINEPREFIX WORKDIR"""
import os
import sys

from checklist import check, finish
from wine_support import (Display, boxes_of_class, describe, one_page_book, set_data, set_key,
                          wine_env, with_settings)

compile_program, reader, prefix, work = sys.argv[1:5]
env = wine_env(prefix)
base = one_page_book(compile_program, reader, work)

BORDERS = {"0": "none", "1": "single", "2": "sizeable", "3": "tool", "4": "sizeable tool"}
STATES = {"0": "centred", "1": "minimised", "2": "maximised"}
SIDE_GAP = 5  # the splitter between side pane and browser

with Display(58) as display:
    env["DISPLAY"] = display.name
    for border, border_name in BORDERS.items():
        for state, state_name in STATES.items():
            for toc in (False, True):
                name = "b%s-s%s-%s" % (border, state, "toc" if toc else "plain")
                what = "%s border, %s, %s" % (border_name, state_name,
                                              "TOC shown" if toc else "no side pane")
                book = with_settings(base, os.path.join(work, name + ".exe"), lambda text: set_key(
                    set_data(text, p28=border, p29=state), "PFiles", "UseTOCauto",
                    "1" if toc else "0"))
                out = os.path.join(work, name + ".txt")
                window = describe(book, out, env, desktop=True)
                main = window.get(0)
                toolbar = window.get(100)
                area = window.get(121)
                pane = window.get(130)
                embeddings = boxes_of_class(out, "Shell Embedding")
                if not (main and toolbar and area and pane):
                    check(False, what + ": window described")
                    continue
                _, _, (_, _, width, height), shown_state, _ = main
                check(width > 200 and height > 100, "%s: client %dx%d" % (what, width, height))
                bar = toolbar[2]
                check(toolbar[1] and bar[0] == 0 and bar[1] == 0 and bar[2] == width,
                      "%s: toolbar spans the client width %d: %s" % (what, width, bar))
                left = pane[2][2] + SIDE_GAP if toc else 0
                check(pane[1] == toc and (not toc or pane[2][3] == height - bar[3]),
                      "%s: side pane %s" % (what, pane[2] if pane[1] else "hidden"))
                expected = [left, bar[3], width - left, height - bar[3]]
                check(area[1] and area[2] == expected,
                      "%s: browser area %s, client less toolbar and pane %s" %
                      (what, area[2], expected))
                check(len(embeddings) == 1 and embeddings[0] == expected,
                      "%s: browser control %s" % (what, embeddings))
                # Position 29 counts for the single and sizeable borders only.
                wanted = state if border in ("1", "2") else "0"
                check(str(shown_state) == wanted,
                      "%s: window state %s" % (what, STATES.get(str(shown_state))))
finish()
