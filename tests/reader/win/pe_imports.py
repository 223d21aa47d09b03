"""The DLLs a Windows program imports, read by pefile, and which of them are
not part of Windows itself (a program that needs one would not start on a
plain system)."""
import pefile

# What every Windows since 7 has in its system folder.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "ole32.dll", "oleaut32.dll", "comctl32.dll", "comdlg32.dll", "urlmon.dll",
               "wininet.dll", "winspool.drv", "msvcrt.dll", "shlwapi.dll", "version.dll"}


def imported_dlls(pe):
    """The imported DLLs, lower case and sorted."""
    return sorted({entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT})


def imports_line(pe, label):
    """(ok, text) for a check that PE imports system DLLs only."""
    dlls = imported_dlls(pe)
    others = [dll for dll in dlls if dll not in SYSTEM_DLLS]
    return not others, "%s: imports only system DLLs (%s)%s" % (
        label, ", ".join(dlls), "; not: " + ", ".join(others) if others else "")
