// Icon files (.ico) from strangers: an image or the bad-icon error, never a
// crash or an overread. What reads writes back at the depth the input's
// size picks, and that file reads as the same image: same size and mask,
// and the same colours wherever the depth can hold them all.
#include "compiler/core/icon_file.h"

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

using ebook::compiler::IconImage;

// True when the written image can keep every colour of the read one.
bool KeepsColours(const IconImage &image, int bits) {
    if (bits > 8)
        return true;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        colours.insert(image.transparent[i] ? 0 : image.pixels[i] & 0xFFFFFFu);
    return colours.size() <= (std::size_t{1} << bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    IconImage image;
    try {
        image =
            ebook::compiler::ReadIconImage({reinterpret_cast<const char *>(data), size}, "fuzz");
    } catch (const ebook::compiler::IconError &) {
        return 0;
    }
    if (image.empty() || image.pixels.size() != image.transparent.size())
        std::abort();
    const int depth = static_cast<int>(size % 5);
    const ebook::Bytes written = ebook::compiler::EncodeIconFile(image, depth);
    const IconImage back = ebook::compiler::ReadIconImage(written, "written");
    if (back.width != image.width || back.height != image.height ||
        back.transparent != image.transparent ||
        back.bitCount != ebook::compiler::IconBitCount(depth))
        std::abort();
    if (!KeepsColours(image, back.bitCount))
        return 0;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        if (!image.transparent[i] && back.pixels[i] != image.pixels[i])
            std::abort();
    }
    return 0;
}
