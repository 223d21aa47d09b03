#include "reader/win/window_description.h"

#include "platform/wide_text.h"

#include <commctrl.h>

#include <string>

namespace ebook::reader {

namespace {

struct Listing {
    HWND top;
    HWND focus;
    std::string text;
};

void AddLine(Listing &listing, int id, HWND window, const RECT &box) {
    wchar_t kind[64] = {};
    GetClassNameW(window, kind, 63);
    const bool tree = lstrcmpiW(kind, WC_TREEVIEWW) == 0;
    const LRESULT items = tree                    ? SendMessageW(window, TVM_GETCOUNT, 0, 0)
                          : window != listing.top ? 0
                          : IsIconic(window)      ? 1
                          : IsZoomed(window)      ? 2
                                                  : 0;
    const bool focus = listing.focus && (listing.focus == window || IsChild(window, listing.focus));
    listing.text += std::to_string(id) + '\t' + platform::Narrow(kind) + '\t' +
                    (IsWindowVisible(window) ? "1" : "0") + '\t' + std::to_string(box.left) + ' ' +
                    std::to_string(box.top) + ' ' + std::to_string(box.right - box.left) + ' ' +
                    std::to_string(box.bottom - box.top) + '\t' + std::to_string(items) + '\t' +
                    (focus ? "1" : "0") + '\n';
}

BOOL CALLBACK DescribeChild(HWND child, LPARAM data) {
    auto &listing = *reinterpret_cast<Listing *>(data);
    RECT box{};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, listing.top, reinterpret_cast<POINT *>(&box), 2);
    AddLine(listing, GetDlgCtrlID(child), child, box);
    return TRUE;
}

} // namespace

bool DescribeWindow(HWND window, const RECT &client, const std::wstring &outFile) {
    Listing listing{window, GetFocus(), {}};
    AddLine(listing, 0, window, client);
    EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&listing));
    const HANDLE file = CreateFileW(outFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD wrote = 0;
    const bool ok =
        WriteFile(file, listing.text.data(), DWORD(listing.text.size()), &wrote, nullptr) &&
        wrote == listing.text.size();
    CloseHandle(file);
    return ok;
}

} // namespace ebook::reader
