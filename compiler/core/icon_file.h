#pragma once
// Icon files (.ico): reading the image best suited to a 32 x 32 program icon,
// and writing one image back at a chosen colour depth.
#include "container/bytes.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace ebook::compiler {

enum class IconErrorKind {
    NoResourceSection,         // "没有资源区段在\n%s"
    ResourceNotAtSectionStart, // "资源不在区段的开始！"
    NoMatchingIcon,            // "没有匹配的图标在\n%s"
    CopyFailed,                // "复制图标时出错。"
    NotIconFile,               // name + " 不是图标文件。"
    BadIconFile,               // an .ico that holds no readable image
    BadProgramFile,            // a program file whose headers run past its end
};

class IconError : public std::runtime_error {
  public:
    IconError(IconErrorKind kind, const std::string &message)
        : std::runtime_error(message), kind_(kind) {}
    IconErrorKind kind() const { return kind_; }

  private:
    IconErrorKind kind_;
};

// One decoded icon image: colours as 0xAARRGGBB, top row first, and the
// transparency mask (true = transparent), same order.
struct IconImage {
    int width = 0;
    int height = 0;
    int bitCount = 0; // depth as stored in the file
    std::vector<std::uint32_t> pixels;
    std::vector<bool> transparent;

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
};

// Decodes the image of an .ico file that suits a 32 x 32 program icon: the
// 32 x 32 image with the most colours, else the image nearest that size (most
// colours first among equals). PNG-compressed images are passed over.
// Throws IconError(BadIconFile) naming `name` when no image can be read.
IconImage ReadIconImage(BytesView ico, const std::string &name);
// Reads the file first. Throws FileError when it cannot be read.
IconImage ReadIconImageFile(const std::filesystem::path &file);

// Colour depth codes of WriteIconFile: 0 = 1 bit, 1 = 4 bits, 2 = 8 bits,
// 4 = 32 bits, anything else = 24 bits.
int IconBitCount(int depth);

// The .ico file of one image (directory, one entry, header with doubled
// height and colour table, colour rows, mask rows; rows bottom-up, padded to
// 4 bytes). Images of 8 bits or less get a palette made for the image.
// Empty when the image is empty.
Bytes EncodeIconFile(const IconImage &image, int depth);

// Writes EncodeIconFile to a file, replacing an old one. Returns 0 when
// written; -1 for a name of 3 characters or fewer; -2 for an empty image;
// -3 when it cannot be converted; -4 when the file cannot be created; -5
// when the write fails.
int WriteIconFile(const std::filesystem::path &file, const IconImage &image, int depth);

// A palette of at most `colours` entries for the given 0x00RRGGBB colours
// (exact when they fit, else median cut), and the nearest entry of a colour.
std::vector<std::uint32_t> MakePalette(const std::vector<std::uint32_t> &rgb, std::size_t colours);
std::size_t NearestPaletteIndex(const std::vector<std::uint32_t> &palette, std::uint32_t rgb);

} // namespace ebook::compiler
