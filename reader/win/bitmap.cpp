#include "reader/win/bitmap.h"

#include "container/bmp_file.h"

#include <cstring>

namespace ebook::reader {

HBITMAP BitmapFromBmpBytes(BytesView bytes) {
    if (!BmpProblem(bytes, bytes.size()).empty())
        return nullptr;
    BITMAPFILEHEADER file{};
    std::memcpy(&file, bytes.data(), sizeof file);
    const auto *info = reinterpret_cast<const BITMAPINFO *>(bytes.data() + sizeof file);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    bytes.data() + file.bfOffBits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace ebook::reader
