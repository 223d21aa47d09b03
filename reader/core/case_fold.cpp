#include "reader/core/case_fold.h"

#include "platform/ascii.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace ebook::reader {
namespace {

struct FoldRun {
    char32_t first, last;
    int stride; // 0: the run is one code point
    int delta;
};
struct FoldExpansion {
    char32_t codePoint;
    const char *folded; // UTF-8
};

#include "reader/core/case_fold_table.inc"

constexpr std::array<char, 128> MakeAsciiFold() {
    std::array<char, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[c] = platform::AsciiLower(char(c));
    return table;
}
constexpr std::array<char, 128> kAsciiFold = MakeAsciiFold();

void AppendFoldedCodePoint(char32_t c, std::string &out) {
    const auto run =
        std::upper_bound(std::begin(kFoldRuns), std::end(kFoldRuns), c,
                         [](char32_t value, const FoldRun &r) { return value < r.first; });
    if (run != std::begin(kFoldRuns)) {
        const FoldRun &r = *std::prev(run);
        if (c <= r.last && (r.stride == 0 || (c - r.first) % char32_t(r.stride) == 0)) {
            platform::AppendUtf8(out, char32_t(std::int64_t(c) + r.delta));
            return;
        }
    }
    const auto expansion = std::lower_bound(
        std::begin(kFoldExpansions), std::end(kFoldExpansions), c,
        [](const FoldExpansion &e, char32_t value) { return e.codePoint < value; });
    if (expansion != std::end(kFoldExpansions) && expansion->codePoint == c)
        out += expansion->folded;
    else
        platform::AppendUtf8(out, c);
}

// Folds a run of ASCII bytes from `from` to `to`, eight at a time: a
// byte from 'A' to 'Z' gets 0x20 added.
void FoldAscii(const char *from, std::size_t size, char *to) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, from + i, 8);
        // Every byte is below 0x80, so no sum carries into the next byte:
        // the top bit says "at least 'A'" and "above 'Z'".
        const std::uint64_t fromA = bytes + (0x80 - 'A') * kOnes;
        const std::uint64_t aboveZ = bytes + (0x7F - 'Z') * kOnes;
        bytes |= ((fromA & ~aboveZ) & (0x80 * kOnes)) >> 2;
        std::memcpy(to + i, &bytes, 8);
    }
    for (; i < size; ++i)
        to[i] = kAsciiFold[static_cast<unsigned char>(from[i])];
}

// Where the run of ASCII bytes from `at` ends, eight bytes at a time.
std::size_t AsciiRunEnd(std::string_view text, std::size_t at) {
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + at, 8);
        if (bytes & 0x8080808080808080ull)
            break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
        ++at;
    return at;
}

} // namespace

void AppendCaseFolded(std::string_view utf8, std::string &out) {
    out.reserve(out.size() + utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // ASCII, most of any page, goes through in runs.
        const std::size_t end = AsciiRunEnd(utf8, at);
        if (end > at) {
            const std::size_t start = out.size();
            out.resize(start + (end - at));
            FoldAscii(utf8.data() + at, end - at, &out[start]);
            at = end;
            if (at == utf8.size())
                break;
        }
        const char32_t c = platform::NextCodePoint(utf8, at);
        // Nothing from the CJK symbols on to the end of the Hangul syllables
        // has case: most of a Chinese page is copied without a lookup.
        if (c >= 0x3000 && c < 0xA640)
            platform::AppendUtf8(out, c);
        else
            AppendFoldedCodePoint(c, out);
    }
}

std::string CaseFold(std::string_view utf8) {
    std::string out;
    AppendCaseFolded(utf8, out);
    return out;
}

} // namespace ebook::reader
