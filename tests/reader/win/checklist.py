"""The checks of a process test: each printed as it is made, a summary and
the exit status at the end."""
import sys

_failures = []
_count = 0


def check(ok, what):
    global _count
    _count += 1
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        _failures.append(what)


def finish():
    print("%d passed, %d failed" % (_count - len(_failures), len(_failures)))
    sys.exit(1 if _failures else 0)
