#pragma once
// The reader's default pictures are PNG files carried inside the program;
// this turns them into pixels without an imaging library. Only what they use
// is read: 8 bits per channel, RGB or RGBA, not interlaced.
#include "container/bytes.h"

#include <cstdint>
#include <vector>

namespace ebook::reader {

struct RgbaPixels {
    int width = 0;
    int height = 0;
    // Row by row from the top, four bytes a pixel: red, green, blue, alpha.
    std::vector<std::uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
};

// Empty pixels for bytes that are not such a PNG file, or are damaged, or
// would be larger than 1024 x 1024.
RgbaPixels DecodePng(BytesView png);

} // namespace ebook::reader
