#pragma once
// Pictures the eBook carries as BMP files (button pictures, logo, splash).
#include "container/bytes.h"

#include <windows.h>

namespace ebook::reader {

// A device-dependent bitmap of the screen from BMP file bytes; nullptr for
// bytes that are not a whole, sane BMP file (nothing is read past them).
HBITMAP BitmapFromBmpBytes(BytesView bytes);

} // namespace ebook::reader
