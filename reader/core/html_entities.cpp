#include "reader/core/html_entities.h"

#include "container/compression.h"
#include "platform/charset.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ebook::reader {
namespace {

#include "reader/core/html_entity_table.inc"

constexpr std::size_t kLongestName = 32;

// Offsets into the reference text of two zero-ended texts.
struct NamedReference {
    std::uint16_t name;  // without the "&"
    std::uint16_t value; // UTF-8
};

// The text is stored packed (a third of its size in the program) and
// inflated on first use.
struct ReferenceTable {
    std::string text;
    std::vector<NamedReference> references; // sorted by name

    ReferenceTable()
        : text(DecompressBytes(BytesView(reinterpret_cast<const char *>(kPackedReferenceText),
                                         sizeof kPackedReferenceText))) {
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t value = text.find('\0', at) + 1;
            references.push_back({std::uint16_t(at), std::uint16_t(value)});
            at = text.find('\0', value) + 1;
        }
    }

    std::string_view At(std::uint16_t offset) const { return text.c_str() + offset; }

    const NamedReference *Find(std::string_view name) const {
        const auto found = std::lower_bound(
            references.begin(), references.end(), name,
            [this](const NamedReference &r, std::string_view value) { return At(r.name) < value; });
        return found != references.end() && At(found->name) == name ? &*found : nullptr;
    }
};

const ReferenceTable &References() {
    static const ReferenceTable table;
    return table;
}

bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A numeric reference after "&#": appends its character and returns the
// length read, or 0 when there are no digits.
std::size_t DecodeNumeric(std::string_view text, std::size_t at, std::string &out) {
    const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    std::size_t i = at + (hex ? 1 : 0);
    const std::size_t digitsStart = i;
    char32_t value = 0;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        if (value > 0x10FFFF) {
            tooLarge = true;
            value = 0x110000; // stays out of range however many digits follow
        }
    }
    if (i == digitsStart)
        return 0;
    if (i < text.size() && text[i] == ';')
        ++i;
    if (tooLarge || value == 0)
        value = platform::kReplacementCharacter;
    else if (value >= 0x80 && value <= 0x9F)
        value = platform::Windows1252CodePoint(static_cast<unsigned char>(value));
    platform::AppendUtf8(out, value); // surrogates become U+FFFD
    return i - at;
}

// A named reference after "&": appends its value and returns the length
// read, or 0 when no name matches or `site` keeps the match as written.
std::size_t DecodeNamed(std::string_view text, std::size_t at, ReferenceSite site,
                        std::string &out) {
    std::size_t end = at;
    while (end < text.size() && end - at < kLongestName && IsAlnum(text[end]))
        ++end;
    const ReferenceTable &table = References();
    if (end < text.size() && text[end] == ';')
        if (const NamedReference *found = table.Find(text.substr(at, end + 1 - at))) {
            out += table.At(found->value);
            return end + 1 - at;
        }
    // The old names also stand without ";", even before more letters.
    for (std::size_t length = end - at; length > 0; --length)
        if (const NamedReference *found = table.Find(text.substr(at, length))) {
            const std::size_t next = at + length;
            if (site == ReferenceSite::AttributeValue && next < text.size() &&
                (IsAlnum(text[next]) || text[next] == '='))
                return 0;
            out += table.At(found->value);
            return length;
        }
    return 0;
}

} // namespace

std::string DecodeCharacterReferences(std::string_view text, ReferenceSite site) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (;;) {
        const std::size_t amp = text.find('&', at);
        out.append(text.data() + at, (amp == std::string_view::npos ? text.size() : amp) - at);
        if (amp == std::string_view::npos)
            return out;
        at = amp + 1;
        std::size_t read = 0;
        if (at < text.size() && text[at] == '#') {
            if (const std::size_t digits = DecodeNumeric(text, at + 1, out))
                read = digits + 1;
        } else {
            read = DecodeNamed(text, at, site, out);
        }
        if (read == 0)
            out += '&';
        at += read;
    }
}

} // namespace ebook::reader
