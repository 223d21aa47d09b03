#include "reader/win/toolbar_picture.h"

#include <vector>

namespace ebook::reader {

namespace {

constexpr int kCaptionGap = 2;
constexpr wchar_t kOriginalProc[] = L"QuirvoButtonProc";
constexpr wchar_t kHot[] = L"QuirvoButtonHot";

LRESULT CALLBACK HoverProc(HWND button, UINT message, WPARAM w, LPARAM l) {
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(button, kOriginalProc));
    switch (message) {
    case WM_MOUSEMOVE:
        if (!GetPropW(button, kHot)) {
            SetPropW(button, kHot, reinterpret_cast<HANDLE>(1));
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
            TrackMouseEvent(&track);
            InvalidateRect(button, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        RemovePropW(button, kHot);
        InvalidateRect(button, nullptr, FALSE);
        break;
    case WM_NCDESTROY:
        RemovePropW(button, kHot);
        RemovePropW(button, kOriginalProc);
        SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        break;
    default:
        break;
    }
    return CallWindowProcW(original, button, message, w, l);
}

} // namespace

ToolbarPicture ToolbarPicture::FromResource(HINSTANCE instance, int id) {
    ToolbarPicture picture;
    const HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
    const HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const void *bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return picture;
    picture.pixels_ =
        DecodePng(BytesView(static_cast<const char *>(bytes), SizeofResource(instance, found)));
    picture.width_ = picture.pixels_.width;
    picture.height_ = picture.pixels_.height;
    return picture;
}

ToolbarPicture ToolbarPicture::FromBitmap(HBITMAP bitmap) {
    ToolbarPicture picture;
    BITMAP info{};
    if (bitmap && GetObjectW(bitmap, sizeof info, &info)) {
        picture.bitmap_ = bitmap;
        picture.width_ = info.bmWidth;
        picture.height_ = info.bmHeight;
    }
    return picture;
}

void ToolbarPicture::DrawCentred(HDC dc, const RECT &box, COLORREF background) const {
    const int x = box.left + (box.right - box.left - width_) / 2;
    const int y = box.top + (box.bottom - box.top - height_) / 2;
    Draw(dc, RECT{x, y, x + width_, y + height_}, background);
}

void ToolbarPicture::Draw(HDC dc, const RECT &to, COLORREF background) const {
    if (empty())
        return;
    const int w = to.right - to.left, h = to.bottom - to.top;
    const int mode = SetStretchBltMode(dc, COLORONCOLOR);
    if (bitmap_) {
        HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(memory, bitmap_);
        StretchBlt(dc, to.left, to.top, w, h, memory, 0, 0, width_, height_, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    } else {
        // Blended here: the alpha-blending call lives in a DLL of its own.
        std::vector<std::uint8_t> bgra(pixels_.rgba.size());
        for (std::size_t i = 0; i < bgra.size(); i += 4) {
            const unsigned alpha = pixels_.rgba[i + 3];
            const auto blend = [&](std::uint8_t over, unsigned under) {
                return std::uint8_t((over * alpha + under * (255 - alpha) + 127) / 255);
            };
            bgra[i] = blend(pixels_.rgba[i + 2], GetBValue(background));
            bgra[i + 1] = blend(pixels_.rgba[i + 1], GetGValue(background));
            bgra[i + 2] = blend(pixels_.rgba[i], GetRValue(background));
        }
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(dc, to.left, to.top, w, h, 0, 0, width_, height_, bgra.data(), &info,
                      DIB_RGB_COLORS, SRCCOPY);
    }
    SetStretchBltMode(dc, mode);
}

void DrawToolbarButton(const DRAWITEMSTRUCT &item, const ToolbarPicture &picture,
                       const ButtonLook &look) {
    HDC dc = item.hDC;
    RECT box = item.rcItem;
    HBRUSH brush = CreateSolidBrush(look.background);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    const bool pressed = item.itemState & ODS_SELECTED;
    if (pressed)
        DrawEdge(dc, &box, BDR_SUNKENOUTER, BF_RECT);
    else if (look.hot)
        DrawEdge(dc, &box, BDR_RAISEDINNER, BF_RECT);
    const int shift = pressed ? 1 : 0;

    wchar_t caption[256] = {};
    const int length = GetWindowTextW(item.hwndItem, caption, 255);
    const HGDIOBJ oldFont = SelectObject(dc, look.font);
    SIZE text{};
    if (length > 0)
        GetTextExtentPoint32W(dc, caption, length, &text);
    const int width = box.right - box.left, height = box.bottom - box.top;
    const int pictureHeight = picture.height();
    const int content =
        pictureHeight + (length > 0 ? (pictureHeight > 0 ? kCaptionGap : 0) + text.cy : 0);
    const int top = box.top + (height - content) / 2 + shift;
    const int left = box.left + (width - picture.width()) / 2 + shift;
    picture.Draw(dc, RECT{left, top, left + picture.width(), top + pictureHeight}, look.background);
    if (length > 0) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, look.text);
        RECT line{box.left + shift, top + content - text.cy, box.right + shift, top + content};
        DrawTextW(dc, caption, length, &line, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_TOP);
    }
    SelectObject(dc, oldFont);
}

void TrackToolbarButtonHover(HWND button) {
    SetPropW(button, kOriginalProc,
             reinterpret_cast<HANDLE>(GetWindowLongPtrW(button, GWLP_WNDPROC)));
    SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HoverProc));
}

bool ToolbarButtonIsHot(HWND button) {
    return GetPropW(button, kHot) != nullptr;
}

} // namespace ebook::reader
