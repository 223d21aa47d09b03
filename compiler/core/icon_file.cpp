/*
 * Reads and writes icon files whose images are uncompressed DIBs. `ReadIconImage` walks the
 * directory entries, decodes each with `DecodeDib` into ARGB pixels and per-pixel transparency
 * flags, and keeps the image nearest to 32x32, preferring more bits per pixel on ties.
 * `EncodeIconFile` writes a one-image file at a chosen depth. For palette depths it builds colours
 * by median cut in `MakePalette` and maps pixels through `PaletteMatcher`, then writes the colour
 * rows bottom-up, followed by the 1-bit mask. `WriteIconFile` wraps the encoder and returns a
 * distinct negative code for each failing step.
 */
#include "compiler/core/icon_file.h"

#include "container/file_io.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <unordered_map>

namespace ebook::compiler {

namespace {

// The directory header, each directory entry and the bitmap info header that starts each image.
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;
constexpr std::size_t kInfoHeaderSize = 40;
// Images are ranked by distance from 32x32.
constexpr int kWantedSize = 32;
constexpr int kLargestSide = 1024; // anything bigger is no icon image

// Little-endian; the caller must make sure `at + 1` is in range.
std::uint32_t U16(BytesView b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
std::uint32_t U32(BytesView b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}
void PutU16(Bytes &out, std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutU32(Bytes &out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Rows are padded to a multiple of 4 bytes. For example, 4 bits by 5 pixels is 20 bits, which
// gives 4 bytes; 24 bits by 5 pixels is 120 bits, which gives 16 bytes.
std::size_t RowStride(int bits, int width) {
    return ((static_cast<std::size_t>(bits) * static_cast<std::size_t>(width) + 31) / 32) * 4;
}

// Bit/nibble/byte `x` of a packed row of `bits`-deep pixels.
std::uint32_t PackedIndex(BytesView row, int bits, int x) {
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
    const auto byte = static_cast<std::uint8_t>(row[bit / 8]);
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    return (byte >> shift) & ((1u << bits) - 1);
}

// Decodes one DIB image of an icon file; false when it is not one we can read.
bool DecodeDib(BytesView data, IconImage &image) {
    if (data.size() < kInfoHeaderSize)
        return false;
    const std::uint32_t headerSize = U32(data, 0);
    const auto width = static_cast<std::int32_t>(U32(data, 4));
    // The height field counts the colour rows and the mask rows together, so the image is half as
    // tall.
    const auto doubledHeight = static_cast<std::int32_t>(U32(data, 8));
    const std::uint32_t bits = U16(data, 14);
    const std::uint32_t compression = U32(data, 16);
    const std::uint32_t coloursUsed = U32(data, 32);
    // Only uncompressed images whose header fits in the data are read. Every false return comes
    // before `image` is touched.
    if (headerSize < kInfoHeaderSize || headerSize > data.size() || compression != 0)
        return false;
    // A doubled height of 1 or less would give an image of no rows.
    if (width <= 0 || width > kLargestSide || doubledHeight <= 1 ||
        doubledHeight / 2 > kLargestSide)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return false;
    const int height = doubledHeight / 2;

    std::size_t paletteSize = 0;
    if (bits <= 8) {
        // A colour count of 0 means 2^bits entries; for example, a 4-bit image with 0 has 16
        // entries, which is 64 bytes.
        paletteSize = coloursUsed != 0 ? coloursUsed : (1u << bits);
        if (paletteSize > (1u << bits))
            return false;
    }
    // The palette follows the whole header, so a longer header is skipped over.
    const std::size_t paletteAt = headerSize;
    const std::size_t colourAt = paletteAt + paletteSize * 4;
    const std::size_t stride = RowStride(static_cast<int>(bits), width);
    const std::size_t maskStride = RowStride(1, width);
    const std::size_t maskAt = colourAt + stride * static_cast<std::size_t>(height);
    // The colour rows must fit entirely; only the mask may be missing.
    if (maskAt > data.size())
        return false;
    // Some 32-bit icons leave the mask out; their alpha channel decides.
    const bool hasMask = maskAt + maskStride * static_cast<std::size_t>(height) <= data.size();

    image = IconImage{};
    image.width = width;
    image.height = height;
    image.bitCount = static_cast<int>(bits);
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    image.pixels.resize(count);
    image.transparent.resize(count);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // DIB rows are stored bottom-up, so output row y comes from file row height-1-y.
        const std::size_t fileRow = static_cast<std::size_t>(height - 1 - y);
        const BytesView row = data.substr(colourAt + fileRow * stride, stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = 0;
            if (bits <= 8) {
                const std::uint32_t index = PackedIndex(row, static_cast<int>(bits), x);
                // An index past the palette leaves black with alpha 0.
                if (index < paletteSize) {
                    // Palette entries are stored as blue, green, red, then a reserved byte.
                    const std::size_t at = paletteAt + index * 4;
                    argb =
                        0xFF000000u |
                        static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 2])) << 16 |
                        static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[at + 1])) << 8 |
                        static_cast<std::uint8_t>(data[at]);
                }
            } else {
                const std::size_t at = static_cast<std::size_t>(x) * (bits / 8);
                const std::uint32_t alpha =
                    bits == 32 ? static_cast<std::uint8_t>(row[at + 3]) : 0xFF;
                // A 32-bit image whose alpha bytes are all 0 counts as having no alpha, and its
                // mask decides instead.
                anyAlpha = anyAlpha || (bits == 32 && alpha != 0);
                argb = alpha << 24 |
                       static_cast<std::uint32_t>(static_cast<std::uint8_t>(row[at + 2])) << 16 |
                       static_cast<std::uint32_t>(static_cast<std::uint8_t>(row[at + 1])) << 8 |
                       static_cast<std::uint8_t>(row[at]);
            }
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)] = argb;
        }
    }
    // A second pass, because `anyAlpha` must be known for the whole image first. Alpha below 0x80
    // means clear; otherwise a set mask bit means clear; with neither, the pixel is opaque.
    for (int y = 0; y < height; ++y) {
        const std::size_t fileRow = static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x);
            bool clear = false;
            if (anyAlpha)
                clear = (image.pixels[i] >> 24) < 0x80;
            else if (hasMask)
                clear =
                    PackedIndex(data.substr(maskAt + fileRow * maskStride, maskStride), 1, x) != 0;
            image.transparent[i] = clear;
            // Alpha ends as exactly 0xFF or 0; a clear pixel keeps its colour bits.
            image.pixels[i] |= 0xFF000000u;
            if (clear)
                image.pixels[i] &= 0x00FFFFFFu;
        }
    }
    return true;
}

// For example, 48x48 and 16x16 are both 32 from 32x32, so `bitCount` settles the tie.
int Distance(const IconImage &image) {
    return std::abs(image.width - kWantedSize) + std::abs(image.height - kWantedSize);
}

// `colours` holds distinct colours, each weighted by its pixel count; `range` stays -1 until
// `Measure` runs.
struct Box {
    std::vector<std::pair<std::uint32_t, std::size_t>> colours; // rgb, weight
    int channel = 0; // the channel with the widest range, and that range
    int range = -1;
};

// Channel 0 is red, 1 is green and 2 is blue, read from 0xRRGGBB.
int Channel(std::uint32_t rgb, int channel) {
    return static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFF);
}

// Works out the box's widest channel once, when the box is made.
void Measure(Box &box) {
    std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
    for (const auto &entry : box.colours) {
        for (std::size_t c = 0; c < 3; ++c) {
            const int v = Channel(entry.first, static_cast<int>(c));
            lo[c] = std::min(lo[c], v);
            hi[c] = std::max(hi[c], v);
        }
    }
    box.channel = 0;
    box.range = -1;
    // On equal ranges the lower channel wins, because the comparison is strict.
    for (std::size_t c = 0; c < 3; ++c) {
        if (hi[c] - lo[c] > box.range) {
            box.range = hi[c] - lo[c];
            box.channel = static_cast<int>(c);
        }
    }
}

// A pixel-weighted mean, rounded to nearest. For example, 0x000000 once and 0x0A0A0A three times
// gives (30+2)/4=8 per channel, so 0x080808.
std::uint32_t Average(const Box &box) {
    std::array<std::size_t, 3> sum{};
    std::size_t weight = 0;
    for (const auto &[rgb, w] : box.colours) {
        for (int c = 0; c < 3; ++c)
            sum[static_cast<std::size_t>(c)] += static_cast<std::size_t>(Channel(rgb, c)) * w;
        weight += w;
    }
    std::uint32_t out = 0;
    for (int c = 0; c < 3; ++c)
        out |= static_cast<std::uint32_t>((sum[static_cast<std::size_t>(c)] + weight / 2) / weight)
               << (16 - 8 * c);
    return out;
}

// Squared RGB distance; at most 3*255^2 = 195075.
long Distance(std::uint32_t a, std::uint32_t b) {
    long d = 0;
    for (int c = 0; c < 3; ++c) {
        const long diff = Channel(a, c) - Channel(b, c);
        d += diff * diff;
    }
    return d;
}

// NearestPaletteIndex for many pixels: the palette sorted by green, searched
// outwards from the pixel's green until the green distance alone exceeds the
// best match; each distinct colour is looked up once.
class PaletteMatcher {
  public:
    // Keeps a reference to `palette`, which must outlive the matcher.
    explicit PaletteMatcher(const std::vector<std::uint32_t> &palette) : palette_(palette) {
        for (std::size_t i = 0; i < palette.size(); ++i)
            byGreen_.push_back({Channel(palette[i], 1), i});
        // Sorted by green, then by index, so `lower_bound` finds the first entry of a given green.
        std::sort(byGreen_.begin(), byGreen_.end());
    }

    // With an empty palette it returns 0. `EncodeIconFile` builds such a matcher for 24- and
    // 32-bit output but never calls this method for them.
    std::size_t Nearest(std::uint32_t rgb) {
        const auto cached = cache_.find(rgb);
        if (cached != cache_.end())
            return cached->second;
        const int green = Channel(rgb, 1);
        const auto start = std::lower_bound(byGreen_.begin(), byGreen_.end(),
                                            std::pair<int, std::size_t>{green, 0});
        std::size_t best = 0;
        long bestDistance = std::numeric_limits<long>::max();
        auto consider = [&](const std::pair<int, std::size_t> &entry) {
            const long gap = entry.first - green;
            // The squared green gap is a lower bound on the full distance, and it only grows
            // further out, so the walk in that direction stops here. The comparison is strict, so
            // entries at an equal distance are still tried for the tie rule.
            if (gap * gap > bestDistance)
                return false;
            const long d = Distance(palette_[entry.second], rgb);
            // Ties go to the lowest index, as in NearestPaletteIndex.
            if (d < bestDistance || (d == bestDistance && entry.second < best)) {
                bestDistance = d;
                best = entry.second;
            }
            return true;
        };
        // Walks up from the first entry at the pixel's green, then down from the entry before it.
        for (auto up = start; up != byGreen_.end() && consider(*up); ++up) {
        }
        for (auto down = start; down != byGreen_.begin() && consider(*(down - 1)); --down) {
        }
        cache_.emplace(rgb, best);
        return best;
    }

  private:
    const std::vector<std::uint32_t> &palette_;
    std::vector<std::pair<int, std::size_t>> byGreen_;
    std::unordered_map<std::uint32_t, std::size_t> cache_;
};

} // namespace

// The high byte of each input is dropped. The result may hold fewer than `colours` entries.
std::vector<std::uint32_t> MakePalette(const std::vector<std::uint32_t> &rgb, std::size_t colours) {
    // Distinct colours in ascending order, each with its pixel count.
    std::vector<std::uint32_t> sorted(rgb.size());
    std::transform(rgb.begin(), rgb.end(), sorted.begin(),
                   [](std::uint32_t c) { return c & 0xFFFFFFu; });
    std::sort(sorted.begin(), sorted.end());
    Box all;
    for (std::size_t i = 0; i < sorted.size();) {
        std::size_t j = i;
        while (j < sorted.size() && sorted[j] == sorted[i])
            ++j;
        all.colours.push_back({sorted[i], j - i});
        i = j;
    }
    std::vector<std::uint32_t> palette;
    // With few enough distinct colours, the palette is exactly those colours, in ascending order.
    if (all.colours.size() <= colours) {
        for (const auto &entry : all.colours)
            palette.push_back(entry.first);
        return palette;
    }
    // Median cut: split the box with the widest channel at its weighted median.
    std::vector<Box> boxes;
    boxes.push_back(std::move(all));
    Measure(boxes[0]);
    // Splits the box of two or more colours with the widest range. Ranges of 0 are never picked,
    // since `pickRange` starts at 0 and the comparison is strict.
    while (boxes.size() < colours) {
        std::size_t pick = boxes.size();
        int pickRange = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].colours.size() < 2)
                continue;
            if (boxes[i].range > pickRange) {
                pick = i;
                pickRange = boxes[i].range;
            }
        }
        // No box can be split, so the palette stays shorter.
        if (pick == boxes.size())
            break;
        const int pickChannel = boxes[pick].channel;
        auto &cs = boxes[pick].colours;
        // The full colour breaks ties, so the order and the cut do not depend on the sort's
        // handling of equal keys.
        std::sort(cs.begin(), cs.end(), [pickChannel](const auto &a, const auto &b) {
            const int ca = Channel(a.first, pickChannel), cb = Channel(b.first, pickChannel);
            return ca != cb ? ca < cb : a.first < b.first;
        });
        std::size_t total = 0;
        for (const auto &c : cs)
            total += c.second;
        // `cut` is where the running weight first reaches half, kept between 1 and size-1 so both
        // halves are non-empty. For example, weights 5,1,1 (total 7) cut at 1, giving {5} and
        // {1,1}.
        std::size_t half = 0, cut = 1;
        for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
            half += cs[i].second;
            cut = i + 1;
            if (half * 2 >= total)
                break;
        }
        Box upper;
        upper.colours.assign(cs.begin() + static_cast<std::ptrdiff_t>(cut), cs.end());
        cs.erase(cs.begin() + static_cast<std::ptrdiff_t>(cut), cs.end());
        Measure(boxes[pick]);
        Measure(upper);
        boxes.push_back(std::move(upper));
    }
    for (const Box &box : boxes)
        palette.push_back(Average(box));
    return palette;
}

// Ties keep the lowest index; an empty palette gives 0.
std::size_t NearestPaletteIndex(const std::vector<std::uint32_t> &palette, std::uint32_t rgb) {
    std::size_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long d = Distance(palette[i], rgb);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Needs a reserved 0 and type 1. An entry running past the directory ends the walk, while a bad
// offset or size, or an image that cannot be decoded, only skips that entry.
IconImage ReadIconImage(BytesView ico, const std::string &name) {
    const IconError bad(IconErrorKind::BadIconFile, "cannot read an icon image in " + name);
    if (ico.size() < kIconDirSize || U16(ico, 0) != 0 || U16(ico, 2) != 1)
        throw bad;
    const std::size_t count = U16(ico, 4);
    IconImage best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kIconDirSize + i * kIconEntrySize;
        if (entry + kIconEntrySize > ico.size())
            break;
        const std::uint32_t size = U32(ico, entry + 8);
        const std::uint32_t offset = U32(ico, entry + 12);
        // Compares `size` with the bytes left after `offset`, so no sum is formed that could wrap.
        if (offset >= ico.size() || size > ico.size() - offset)
            continue;
        IconImage image;
        if (!DecodeDib(ico.substr(offset, size), image))
            continue;
        // Nearer to 32x32 wins, then more bits; on a full tie the earlier entry stays.
        const bool better = best.empty() || Distance(image) < Distance(best) ||
                            (Distance(image) == Distance(best) && image.bitCount > best.bitCount);
        if (better)
            best = std::move(image);
    }
    // Also thrown when the directory lists no entries.
    if (best.empty())
        throw bad;
    return best;
}

IconImage ReadIconImageFile(const std::filesystem::path &file) {
    return ReadIconImage(ReadFileBytes(file), file.string());
}

// Depth codes 0, 1, 2 and 4 give 1, 4, 8 and 32 bits; any other code, 3 included, gives 24.
int IconBitCount(int depth) {
    switch (depth) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 8;
    case 4:
        return 32;
    default:
        return 24;
    }
}

Bytes EncodeIconFile(const IconImage &image, int depth) {
    // Returns no bytes when the image is empty or its pixel and flag arrays do not match width
    // times height.
    if (image.empty() ||
        image.pixels.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) ||
        image.transparent.size() != image.pixels.size())
        return {};
    const int bits = IconBitCount(depth);
    // Only depths of 8 bits or fewer have a palette: 2, 16 or 256 entries.
    const std::size_t colours = bits <= 8 ? (std::size_t{1} << bits) : 0;
    const std::size_t stride = RowStride(bits, image.width);
    const std::size_t maskStride = RowStride(1, image.width);
    const auto h = static_cast<std::size_t>(image.height);
    const std::size_t headerSize = kInfoHeaderSize + colours * 4;
    // The image's size in the file: its header and palette, then colour rows, then mask rows.
    const std::size_t imageSize = headerSize + stride * h + maskStride * h;

    // Transparent pixels carry black, so the mask alone makes them see-through.
    std::vector<std::uint32_t> rgb(image.pixels.size());
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = image.transparent[i] ? 0 : image.pixels[i] & 0xFFFFFFu;
    std::vector<std::uint32_t> palette;
    if (colours != 0)
        palette = MakePalette(rgb, colours);
    PaletteMatcher matcher(palette);

    Bytes out;
    // 22 bytes: a 6-byte directory header and one 16-byte entry, after which the image starts.
    out.reserve(22 + imageSize);
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, 1);
    // The entry holds width and height in one byte each, so 256 is written as 0, as the format
    // reads it.
    out.push_back(static_cast<char>(image.width & 0xFF));
    out.push_back(static_cast<char>(image.height & 0xFF));
    // 0 for 256 colours and for the depths without a palette.
    out.push_back(static_cast<char>(colours & 0xFF));
    out.push_back(0);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(bits));
    PutU32(out, static_cast<std::uint32_t>(imageSize));
    PutU32(out, 22);

    PutU32(out, kInfoHeaderSize);
    PutU32(out, static_cast<std::uint32_t>(image.width));
    // The height is doubled to cover the mask rows, as `DecodeDib` expects.
    PutU32(out, static_cast<std::uint32_t>(image.height * 2));
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(bits));
    PutU32(out, 0);
    // The size of the colour rows only; both colour-count fields then give the full palette
    // length.
    PutU32(out, static_cast<std::uint32_t>(stride * h));
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(colours));
    PutU32(out, static_cast<std::uint32_t>(colours));
    for (std::size_t i = 0; i < colours; ++i)
        PutU32(out, i < palette.size() ? palette[i] : 0); // B, G, R, 0 in memory order

    // Rows are written bottom-up, from y = h-1 down to 0.
    for (std::size_t y = h; y-- > 0;) {
        Bytes row(stride, '\0');
        for (int x = 0; x < image.width; ++x) {
            const std::size_t i =
                y * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x);
            const std::uint32_t c = rgb[i];
            const auto ux = static_cast<std::size_t>(x);
            if (bits <= 8) {
                const auto index = static_cast<std::uint32_t>(matcher.Nearest(c));
                const std::size_t bit = ux * static_cast<std::size_t>(bits);
                // ORs the index into the zeroed row, most significant bits first, mirroring
                // `PackedIndex`.
                row[bit / 8] = static_cast<char>(static_cast<std::uint8_t>(row[bit / 8]) |
                                                 index << (8 - bits - static_cast<int>(bit % 8)));
            } else {
                const std::size_t at = ux * static_cast<std::size_t>(bits / 8);
                row[at] = static_cast<char>(c & 0xFF);
                row[at + 1] = static_cast<char>((c >> 8) & 0xFF);
                row[at + 2] = static_cast<char>((c >> 16) & 0xFF);
                if (bits == 32)
                    row[at + 3] = static_cast<char>(image.transparent[i] ? 0 : 0xFF);
            }
        }
        out += row;
    }
    // The mask rows follow, also bottom-up; a set bit, most significant bit first, marks a
    // transparent pixel.
    for (std::size_t y = h; y-- > 0;) {
        Bytes row(maskStride, '\0');
        for (int x = 0; x < image.width; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            if (image.transparent[y * static_cast<std::size_t>(image.width) + ux])
                row[ux / 8] =
                    static_cast<char>(static_cast<std::uint8_t>(row[ux / 8]) | (0x80u >> (ux % 8)));
        }
        out += row;
    }
    return out;
}

// Returns 0 on success. Otherwise it returns -1 for a path of 3 characters or fewer, -2 for an
// empty image, -3 when encoding fails, -4 when the file cannot be opened, and -5 when writing or
// closing fails. Any existing file is truncated.
int WriteIconFile(const std::filesystem::path &file, const IconImage &image, int depth) {
    if (file.string().size() <= 3)
        return -1;
    if (image.empty())
        return -2;
    const Bytes bytes = EncodeIconFile(image, depth);
    if (bytes.empty())
        return -3;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return -4;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return out ? 0 : -5;
}

} // namespace ebook::compiler
