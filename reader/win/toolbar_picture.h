#pragma once
// What the toolbar's buttons and logo show: the reader's own pictures (PNG
// resources, blended onto the toolbar's colour) or the author's bitmaps,
// and the buttons themselves, drawn as the Linux reader draws them: flat,
// the picture above the caption, in the toolbar's colours.
#include "reader/core/png_pixels.h"

#include <windows.h>

#include <string>

namespace ebook::reader {

class ToolbarPicture {
  public:
    ToolbarPicture() = default;
    // A PNG resource (RCDATA) of this program; empty when it is missing.
    static ToolbarPicture FromResource(HINSTANCE instance, int id);
    // The author's bitmap; the caller keeps it alive and deletes it.
    static ToolbarPicture FromBitmap(HBITMAP bitmap);

    bool empty() const { return pixels_.empty() && !bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Stretched over `box` (at its own size when the box has it);
    // transparent parts show `background`.
    void Draw(HDC dc, const RECT &box, COLORREF background) const;
    // At its own size, centred in `box`.
    void DrawCentred(HDC dc, const RECT &box, COLORREF background) const;

  private:
    RgbaPixels pixels_;
    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

struct ButtonLook {
    COLORREF background;
    COLORREF text;
    HFONT font;
    bool hot; // the mouse is over it
};

// A flat button: raised under the mouse, sunk while pressed, the picture
// above the caption, both centred; the caption runs from edge to edge.
void DrawToolbarButton(const DRAWITEMSTRUCT &item, const ToolbarPicture &picture,
                       const ButtonLook &look);

// Makes `button` (an owner-drawn push button) redraw as the mouse enters and
// leaves it; ToolbarButtonIsHot tells which it is.
void TrackToolbarButtonHover(HWND button);
bool ToolbarButtonIsHot(HWND button);

} // namespace ebook::reader
