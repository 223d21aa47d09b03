#pragma once
// Pictures an eBook carries (button pictures, logo, splash) are BMP files.
// The one check that bytes are a whole, sane BMP file: the compiler makes it
// before it packs a picture a project names, the Windows reader before it
// hands a picture to the system.
#include "container/bytes.h"

#include <cstdint>
#include <string>

namespace ebook {

// The file header and the smallest info header the readers take.
constexpr std::size_t kBmpHeadersSize = 14 + 40;

// Empty when `head` (the first bytes of a file: at least kBmpHeadersSize of
// them, or the whole file) and the file's size describe a BMP file with a
// sane size whose colour table and pixels lie inside it; otherwise what is
// wrong, in a few words ("no BMP signature").
std::string BmpProblem(BytesView head, std::uint64_t fileSize);

} // namespace ebook
