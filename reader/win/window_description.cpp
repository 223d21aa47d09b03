#include "reader/win/window_description.h"

#include "platform/wide_text.h"

#include <commctrl.h>

#include <string>

namespace ebook::reader {

namespace {

struct Listing {
    HWND top;
    std::string text;
};

BOOL CALLBACK DescribeChild(HWND child, LPARAM data) {
    auto &listing = *reinterpret_cast<Listing *>(data);
    wchar_t kind[64] = {};
    GetClassNameW(child, kind, 63);
    RECT box{};
    GetWindowRect(child, &box);
    MapWindowPoints(nullptr, listing.top, reinterpret_cast<POINT *>(&box), 2);
    const bool tree = lstrcmpiW(kind, WC_TREEVIEWW) == 0;
    const LRESULT items = tree ? SendMessageW(child, TVM_GETCOUNT, 0, 0) : 0;
    listing.text += std::to_string(GetDlgCtrlID(child)) + '\t' + platform::Narrow(kind) + '\t' +
                    (IsWindowVisible(child) ? "1" : "0") + '\t' + std::to_string(box.left) + ' ' +
                    std::to_string(box.top) + ' ' + std::to_string(box.right - box.left) + ' ' +
                    std::to_string(box.bottom - box.top) + '\t' + std::to_string(items) + '\n';
    return TRUE;
}

} // namespace

bool DescribeWindow(HWND window, const std::wstring &outFile) {
    Listing listing{window, {}};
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
