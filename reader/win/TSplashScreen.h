#pragma once
// The splash picture shown, borderless and on top, while the main window is
// built; it closes itself after the eBook's duration once messages run.
#include "container/block_index.h"

#include <windows.h>

namespace ebook::reader {

class TSplashScreen {
  public:
    // Shows the splash when the eBook has one; does nothing otherwise.
    TSplashScreen(const BlockIndex &image, HINSTANCE instance);
    ~TSplashScreen();
    TSplashScreen(const TSplashScreen &) = delete;
    TSplashScreen &operator=(const TSplashScreen &) = delete;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    HWND window_ = nullptr;
    HBITMAP picture_ = nullptr;
};

} // namespace ebook::reader
