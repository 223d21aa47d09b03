#include "reader/core/png_pixels.h"

#include "container/compression.h"

#include <cstdlib>
#include <exception>

namespace ebook::reader {

namespace {

constexpr std::uint32_t kMaxSide = 1024;

std::uint32_t BigEndian(BytesView bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filter of each row in place; false for an unknown filter.
bool Unfilter(std::uint8_t *data, std::size_t rows, std::size_t stride, std::size_t pixel) {
    const std::uint8_t *previous = nullptr;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t filter = data[0];
        std::uint8_t *row = data + 1;
        for (std::size_t x = 0; x < stride; ++x) {
            const int left = x >= pixel ? row[x - pixel] : 0;
            const int up = previous ? previous[x] : 0;
            const int corner = previous && x >= pixel ? previous[x - pixel] : 0;
            int add = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                add = left;
                break;
            case 2:
                add = up;
                break;
            case 3:
                add = (left + up) / 2;
                break;
            case 4:
                add = Paeth(left, up, corner);
                break;
            default:
                return false;
            }
            row[x] = std::uint8_t(row[x] + add);
        }
        previous = row;
        data += stride + 1;
    }
    return true;
}

} // namespace

RgbaPixels DecodePng(BytesView png) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (png.size() < 8 + 25 || png.substr(0, 8) != BytesView(kSignature, 8))
        return {};
    std::uint32_t width = 0, height = 0;
    int channels = 0;
    Bytes compressed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian(png, at);
        if (length > png.size() - at - 12)
            return {};
        const BytesView kind = png.substr(at + 4, 4);
        const BytesView body = png.substr(at + 8, length);
        if (kind == "IHDR" && length == 13) {
            width = BigEndian(body, 0);
            height = BigEndian(body, 4);
            const int depth = std::uint8_t(body[8]), colour = std::uint8_t(body[9]);
            const int interlace = std::uint8_t(body[12]);
            if (depth != 8 || interlace != 0 || (colour != 2 && colour != 6))
                return {};
            channels = colour == 6 ? 4 : 3;
        } else if (kind == "IDAT") {
            compressed.append(body.data(), body.size());
        } else if (kind == "IEND") {
            break;
        }
        at += 12 + std::size_t(length);
    }
    if (channels == 0 || width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        return {};
    const std::size_t stride = std::size_t(width) * std::size_t(channels);
    const std::size_t expected = (stride + 1) * height;
    Bytes raw;
    try {
        raw = DecompressBytes(compressed, expected);
    } catch (const std::exception &) {
        return {};
    }
    if (raw.size() != expected)
        return {};
    auto *data = reinterpret_cast<std::uint8_t *>(&raw[0]);
    if (!Unfilter(data, height, stride, std::size_t(channels)))
        return {};
    RgbaPixels pixels;
    pixels.width = int(width);
    pixels.height = int(height);
    pixels.rgba.reserve(std::size_t(width) * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t *row = data + y * (stride + 1) + 1;
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t *p = row + x * std::size_t(channels);
            pixels.rgba.insert(pixels.rgba.end(),
                               {p[0], p[1], p[2], channels == 4 ? p[3] : std::uint8_t{255}});
        }
    }
    return pixels;
}

} // namespace ebook::reader
