#include "platform/utf8.h"

namespace ebook::platform {

void AppendUtf8(std::string &out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = kReplacementCharacter;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char32_t NextCodePoint(std::string_view text, std::size_t &at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at++);
    if (lead < 0x80)
        return lead;
    // Length and the allowed range of the second byte, which rules out
    // overlong forms, surrogates and values past U+10FFFF.
    int more = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return kReplacementCharacter;
    }
    for (int k = 0; k < more; ++k) {
        if (at >= text.size())
            return kReplacementCharacter;
        const unsigned char next = byte(at);
        if (next < low || next > high)
            return kReplacementCharacter;
        low = 0x80;
        high = 0xBF;
        c = (c << 6) | (next & 0x3F);
        ++at;
    }
    return c;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        if (NextCodePoint(text, at) == kReplacementCharacter &&
            text.substr(start, at - start) != "\xEF\xBF\xBD")
            return false;
    }
    return true;
}

std::string RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of well-formed text are copied as they stand.
        const std::size_t start = at;
        while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80)
            ++at;
        out.append(text.data() + start, at - start);
        if (at < text.size())
            AppendUtf8(out, NextCodePoint(text, at));
    }
    return out;
}

} // namespace ebook::platform
