#include "reader/core/png_pixels.h"

#include "container/compression.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ebook::reader {
namespace {

void PutBigEndian(Bytes &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void Chunk(Bytes &png, const char *kind, const Bytes &body) {
    PutBigEndian(png, std::uint32_t(body.size()));
    png += kind;
    png += body;
    PutBigEndian(png, 0); // the checksum is not checked
}

int Predict(int filter, int left, int up, int corner) {
    switch (filter) {
    case 1:
        return left;
    case 2:
        return up;
    case 3:
        return (left + up) / 2;
    case 4: {
        const int p = left + up - corner;
        const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
        return pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
    }
    default:
        return 0;
    }
}

// A PNG of `pixels` (channels bytes a pixel), every row written with `filter`,
// the image data split over two IDAT chunks.
Bytes MakePng(int width, int height, int channels, const std::vector<std::uint8_t> &pixels,
              int filter, int depth = 8, int interlace = 0) {
    const std::size_t stride = std::size_t(width * channels);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw += char(filter);
        for (std::size_t x = 0; x < stride; ++x) {
            const auto at = [&](int row, std::size_t col) -> int {
                return row < 0 ? 0 : pixels[std::size_t(row) * stride + col];
            };
            const int left = x >= std::size_t(channels) ? at(y, x - channels) : 0;
            const int corner = x >= std::size_t(channels) ? at(y - 1, x - channels) : 0;
            raw += char(at(y, x) - Predict(filter, left, at(y - 1, x), corner));
        }
    }
    const Bytes data = CompressBytes(raw);
    Bytes png("\x89PNG\r\n\x1a\n", 8);
    Bytes header;
    PutBigEndian(header, std::uint32_t(width));
    PutBigEndian(header, std::uint32_t(height));
    header += {char(depth), char(channels == 4 ? 6 : 2), 0, 0, char(interlace)};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", data.substr(0, data.size() / 2));
    Chunk(png, "IDAT", data.substr(data.size() / 2));
    Chunk(png, "IEND", "");
    return png;
}

std::vector<std::uint8_t> Gradient(int width, int height, int channels) {
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height * channels; ++i)
        pixels.push_back(std::uint8_t((i * 37 + (i / 7) * 101) & 0xFF));
    return pixels;
}

class DecodePngFilter : public testing::TestWithParam<int> {};

TEST_P(DecodePngFilter, GivesThePixelsBackForEveryRowFilter) {
    for (const int channels : {3, 4}) {
        const std::vector<std::uint8_t> pixels = Gradient(5, 4, channels);
        const RgbaPixels decoded = DecodePng(MakePng(5, 4, channels, pixels, GetParam()));
        ASSERT_EQ(decoded.width, 5);
        ASSERT_EQ(decoded.height, 4);
        ASSERT_EQ(decoded.rgba.size(), 5u * 4u * 4u);
        for (std::size_t i = 0; i < 20; ++i) {
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(decoded.rgba[i * 4 + std::size_t(c)], pixels[i * channels + c]);
            EXPECT_EQ(decoded.rgba[i * 4 + 3], channels == 4 ? pixels[i * 4 + 3] : 255);
        }
    }
}

std::string FilterName(const testing::TestParamInfo<int> &info) {
    constexpr const char *kNames[] = {"None", "Sub", "Up", "Average", "Paeth"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Filters, DecodePngFilter, testing::Values(0, 1, 2, 3, 4), FilterName);

TEST(DecodePng, RefusesWhatItDoesNotRead) {
    const std::vector<std::uint8_t> pixels = Gradient(4, 4, 4);
    const Bytes good = MakePng(4, 4, 4, pixels, 0);
    ASSERT_FALSE(DecodePng(good).empty());
    EXPECT_TRUE(DecodePng("").empty());
    EXPECT_TRUE(DecodePng("BM not a png").empty());
    EXPECT_TRUE(DecodePng(good.substr(0, good.size() / 2)).empty());              // cut short
    EXPECT_TRUE(DecodePng(MakePng(4, 4, 4, pixels, 0, 16)).empty());              // 16 bits
    EXPECT_TRUE(DecodePng(MakePng(4, 4, 4, pixels, 0, 8, 1)).empty());            // interlaced
    EXPECT_TRUE(DecodePng(MakePng(4, 4, 4, pixels, 5)).empty());                  // unknown filter
    EXPECT_TRUE(DecodePng(MakePng(2000, 1, 3, Gradient(2000, 1, 3), 0)).empty()); // too wide
    Bytes damaged = good;
    damaged[8 + 12 + 13 + 8 + 4] ^= 0x55; // inside the image data
    EXPECT_TRUE(DecodePng(damaged).empty());
    // A chunk claiming more bytes than there are.
    Bytes overlong = good;
    overlong[8] = '\x7F';
    EXPECT_TRUE(DecodePng(overlong).empty());
}

} // namespace
} // namespace ebook::reader
