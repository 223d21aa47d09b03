#include "reader/win/TSplashScreen.h"

#include "container/ebook_layout.h"
#include "reader/core/splash_settings.h"
#include "reader/win/bitmap.h"

namespace ebook::reader {

namespace {
Bytes BlockOrEmpty(const BlockIndex &image, const char *name) {
    try {
        return image.Get(name);
    } catch (const std::exception &) {
        return {};
    }
}
} // namespace

TSplashScreen::TSplashScreen(const BlockIndex &image, HINSTANCE instance) {
    if (image.Find(blocks::SplashSeconds).empty())
        return;
    picture_ = BitmapFromBmpBytes(BlockOrEmpty(image, blocks::SplashPicture));
    BITMAP size{};
    if (picture_)
        GetObjectW(picture_, sizeof size, &size);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = WindowProc;
    type.hInstance = instance;
    type.lpszClassName = L"TSplashScreen";
    RegisterClassExW(&type);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - size.bmWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - size.bmHeight) / 2;
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"TSplashScreen", L"", WS_POPUP, x,
                              y, size.bmWidth, size.bmHeight, nullptr, nullptr, instance, this);
    if (!window_)
        return;
    const Bytes seconds = BlockOrEmpty(image, blocks::SplashSeconds);
    SetTimer(window_, 1, UINT(SplashIntervalMs(seconds)), nullptr);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_); // drawn before the main window is built
}

TSplashScreen::~TSplashScreen() {
    if (IsWindow(window_))
        DestroyWindow(window_);
    if (picture_)
        DeleteObject(picture_);
}

LRESULT CALLBACK TSplashScreen::WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          LONG_PTR(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams));
    auto *self = reinterpret_cast<TSplashScreen *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (self && self->picture_) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, self->picture_);
            BITMAP size{};
            GetObjectW(self->picture_, sizeof size, &size);
            BitBlt(dc, 0, 0, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER: // Timer1Timer
        KillTimer(window, 1);
        DestroyWindow(window);
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

} // namespace ebook::reader
