#include "reader/win/TBB2.h"

#include "platform/wide_text.h"

namespace ebook::reader {

namespace {

using platform::Widen;

constexpr int kClientWidth = 361;
constexpr int kClientHeight = 277;

struct Contents {
    std::wstring caption, close, text;
    HFONT font = nullptr;     // 12 pixels: the box
    HFONT textFont = nullptr; // 14 pixels: the information lines
};

HFONT SongTi(int pixels) {
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       L"SimSun");
}

HWND Control(HWND box, const wchar_t *kind, const std::wstring &text, DWORD style, int id, int x,
             int y, int width, int height, HFONT font) {
    HWND control = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y,
                                   width, height, box, reinterpret_cast<HMENU>(INT_PTR(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

// Client area as designed, centred on the owner.
void PlaceBox(HWND box) {
    RECT frame{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(box, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT owner{};
    HWND parent = GetWindow(box, GW_OWNER);
    if (!parent || IsIconic(parent) || !GetWindowRect(parent, &owner))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
    SetWindowPos(box, nullptr, owner.left + (owner.right - owner.left - width) / 2,
                 owner.top + (owner.bottom - owner.top - height) / 2, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND box, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_INITDIALOG: {
        auto &c = *reinterpret_cast<Contents *>(l);
        SetWindowTextW(box, c.caption.c_str());
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);
        PlaceBox(box);
        Control(box, L"STATIC", L"", SS_ETCHEDHORZ, kBevel1, 8, 4, 345, 2, c.font);
        Control(box, L"EDIT", c.text, ES_MULTILINE | ES_CENTER | ES_READONLY | WS_VSCROLL, kAboutms,
                8, 8, 345, 233, c.textFont);
        Control(box, L"STATIC", L"", SS_ETCHEDHORZ, kBevel8, 8, 243, 345, 2, c.font);
        HWND note = Control(box, L"STATIC", Widen("使用 Quirvo 电子书编译器创建"), SS_LEFT,
                            kAboutLabel1, 8, 253, 250, 16, c.font);
        EnableWindow(note, FALSE);
        HWND close = Control(box, L"BUTTON", c.close, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 278, 249,
                             75, 24, c.font);
        SetFocus(close);
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
            EndDialog(box, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void TBB2::ShowModal(HWND owner, const std::string &boxCaption, const std::string &closeCaption,
                     const AboutInfo &info) {
    Contents contents;
    contents.caption = Widen(boxCaption);
    contents.close = Widen(closeCaption);
    const std::vector<std::string> lines = AboutLines(info);
    for (std::size_t i = 0; i < lines.size(); ++i)
        contents.text += (i > 0 ? L"\r\n" : L"") + Widen(lines[i]);
    contents.font = SongTi(12);
    contents.textFont = SongTi(14);
    // A template without controls: the box makes its own, in pixels.
    struct {
        DLGTEMPLATE header;
        WORD menu, kind, title;
    } blank{};
    blank.header.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &blank.header, owner, BoxProc,
                            reinterpret_cast<LPARAM>(&contents));
    DeleteObject(contents.font);
    DeleteObject(contents.textFont);
}

} // namespace ebook::reader
