#include "reader/win/bitmap.h"

#include <cstring>

namespace ebook::reader {

HBITMAP BitmapFromBmpBytes(BytesView bytes) {
    BITMAPFILEHEADER file{};
    if (bytes.size() < sizeof file + sizeof(BITMAPINFOHEADER))
        return nullptr;
    std::memcpy(&file, bytes.data(), sizeof file);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, bytes.data() + sizeof file, sizeof header);
    const LONG width = header.biWidth;
    const LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (file.bfType != 0x4D42 || header.biSize < sizeof header ||
        header.biSize > bytes.size() - sizeof file || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384 || header.biPlanes != 1 || file.bfOffBits >= bytes.size() ||
        file.bfOffBits < sizeof file + header.biSize)
        return nullptr;
    // The colour table lies between the header and the pixels.
    const std::size_t colours = header.biClrUsed         ? header.biClrUsed
                                : header.biBitCount <= 8 ? std::size_t(1) << header.biBitCount
                                                         : 0;
    const std::size_t masks = header.biCompression == BI_BITFIELDS ? 12 : 0;
    if (header.biClrUsed > 256 ||
        colours * 4 + masks > file.bfOffBits - sizeof file - header.biSize)
        return nullptr;
    // The pixel rows must lie inside the bytes (compressed ones are checked
    // by the system against biSizeImage).
    const std::size_t stride = ((std::size_t(width) * header.biBitCount + 31) / 32) * 4;
    const std::size_t pixels =
        header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS
            ? stride * std::size_t(height)
            : header.biSizeImage;
    if (pixels == 0 || pixels > bytes.size() - file.bfOffBits)
        return nullptr;
    const auto *info = reinterpret_cast<const BITMAPINFO *>(bytes.data() + sizeof file);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    bytes.data() + file.bfOffBits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

} // namespace ebook::reader
