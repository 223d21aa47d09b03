// Test helper under Wine: waits for a message box owned by the reader's main
// window, writes what it saw and closes the box with OK.
//   window_probe OUTFILE SECONDS
// OUTFILE gets one line: <box text> TAB <owner visible 0|1>,
// or stays unwritten when no box came.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Found {
    HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM data) {
    wchar_t kind[32] = {};
    GetClassNameW(window, kind, 31);
    HWND owner = GetWindow(window, GW_OWNER);
    wchar_t ownerKind[32] = {};
    if (owner)
        GetClassNameW(owner, ownerKind, 31);
    if (lstrcmpW(kind, L"#32770") == 0 && IsWindowVisible(window) &&
        lstrcmpW(ownerKind, L"TBB1") == 0) {
        reinterpret_cast<Found *>(data)->box = window;
        return FALSE;
    }
    return TRUE;
}

std::string Utf8(const wchar_t *text) {
    char bytes[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes - 1, nullptr, nullptr);
    return bytes;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc < 3)
        return 2;
    const DWORD until = GetTickCount() + DWORD(_wtoi(argv[2])) * 1000;
    Found found;
    while (!found.box && GetTickCount() < until) {
        EnumWindows(FindBox, reinterpret_cast<LPARAM>(&found));
        if (!found.box)
            Sleep(100);
    }
    if (!found.box)
        return 1;
    Sleep(300); // let the owner settle as a user would see it
    wchar_t text[512] = {};
    GetDlgItemTextW(found.box, 0xFFFF, text, 511); // the box's message text
    HWND owner = GetWindow(found.box, GW_OWNER);
    const std::string line = Utf8(text) + '\t' + (IsWindowVisible(owner) ? "1" : "0") + "\n";
    FILE *out = _wfopen(argv[1], L"wb");
    if (!out)
        return 3;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fclose(out);
    PostMessageW(found.box, WM_COMMAND, IDOK, 0);
    return 0;
}
