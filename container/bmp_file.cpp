#include "container/bmp_file.h"

namespace ebook {

namespace {

std::uint32_t U32(BytesView b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(BytesView b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

constexpr std::uint32_t kRgb = 0, kBitFields = 3;
constexpr std::int64_t kLargestSide = 16384;

} // namespace

std::string BmpProblem(BytesView head, std::uint64_t fileSize) {
    if (head.size() < kBmpHeadersSize || fileSize < kBmpHeadersSize)
        return "too short for a BMP file";
    if (head[0] != 'B' || head[1] != 'M')
        return "no BMP signature";
    const std::uint64_t offBits = U32(head, 10);
    const std::uint64_t infoSize = U32(head, 14);
    const std::int64_t width = static_cast<std::int32_t>(U32(head, 18));
    const std::int64_t rawHeight = static_cast<std::int32_t>(U32(head, 22));
    const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
    const std::uint16_t planes = U16(head, 26);
    const std::uint16_t bitCount = U16(head, 28);
    const std::uint32_t compression = U32(head, 30);
    const std::uint64_t sizeImage = U32(head, 34);
    const std::uint64_t coloursUsed = U32(head, 46);
    if (infoSize < 40 || infoSize > fileSize - 14 || planes != 1)
        return "damaged BMP header";
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide)
        return "picture size " + std::to_string(width) + " x " + std::to_string(height) +
               " out of range";
    if (offBits >= fileSize || offBits < 14 + infoSize)
        return "pixel data offset outside the file";
    // The colour table lies between the header and the pixels.
    const std::uint64_t colours = coloursUsed     ? coloursUsed
                                  : bitCount <= 8 ? std::uint64_t(1) << bitCount
                                                  : 0;
    const std::uint64_t masks = compression == kBitFields ? 12 : 0;
    if (coloursUsed > 256 || colours * 4 + masks > offBits - 14 - infoSize)
        return "colour table does not fit";
    // Compressed pixels are checked by the decoder against their stated size.
    const std::uint64_t stride = ((std::uint64_t(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t pixels = compression == kRgb || compression == kBitFields
                                     ? stride * std::uint64_t(height)
                                     : sizeImage;
    if (pixels == 0 || pixels > fileSize - offBits)
        return "pixel data past the end of the file";
    return {};
}

} // namespace ebook
