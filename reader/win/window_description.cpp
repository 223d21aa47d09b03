#include "reader/win/window_description.h"

#include "platform/file_system.h"
#include "platform/path.h"
#include "platform/wide_text.h"

#include <commctrl.h>

#include <string>

namespace ebook::reader {

namespace {

struct Listing {
    HWND top;
    HWND focus;
    bool withText;
    std::string text;
};

// One line of a window's text, its line breaks as "\n".
std::string TextOf(HWND window) {
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, &text[0], int(text.size()))));
    std::string line;
    for (const char c : platform::Narrow(text)) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r' && c != '\t')
            line += c;
    }
    return line;
}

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
                    (focus ? "1" : "0") +
                    (listing.withText ? '\t' + TextOf(window) : std::string()) + '\n';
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

bool DescribeWindow(HWND window, const RECT &client, const std::wstring &outFile, bool withText) {
    Listing listing{window, GetFocus(), withText, {}};
    AddLine(listing, 0, window, client);
    EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&listing));
    // Whole or not at all: whoever waits for the file may read it the moment
    // it appears.
    std::string reason;
    return platform::ReplaceFileContents(platform::Path(outFile), listing.text, reason) ==
           platform::FileStatus::Ok;
}

} // namespace ebook::reader
