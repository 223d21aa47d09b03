// Charset conversion by the code pages of Windows.
#include "platform/charset_system.h"
#include "platform/utf8.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace ebook::platform::detail {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Code pages whose conversion takes no flags, so no strict check either.
bool TakesNoFlags(unsigned codePage) {
    return (codePage >= 50220 && codePage <= 50229) || (codePage >= 57002 && codePage <= 57011) ||
           codePage == 42;
}

// One conversion call; false when the system refuses the bytes (with
// MB_ERR_INVALID_CHARS: a sequence that does not decode).
bool Convert(std::string_view bytes, unsigned codePage, DWORD flags, std::wstring &wide) {
    if (bytes.empty())
        return true;
    if (bytes.size() > std::size_t(INT_MAX))
        return false;
    const int size = static_cast<int>(bytes.size());
    const int count = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
    if (count <= 0)
        return false;
    const std::size_t start = wide.size();
    wide.resize(start + std::size_t(count));
    MultiByteToWideChar(codePage, flags, bytes.data(), size, &wide[start], count);
    return true;
}

// Bytes that do not decode as a whole, one character at a time: the
// shortest sequence of one to four bytes that decodes, else U+FFFD for one
// byte, as browsers read them (the system would put "?" there).
void ConvertByCharacter(std::string_view bytes, unsigned codePage, std::wstring &wide) {
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 1;
        while (length <= 4 && at + length <= bytes.size() &&
               !Convert(bytes.substr(at, length), codePage, MB_ERR_INVALID_CHARS, wide))
            ++length;
        if (length > 4 || at + length > bytes.size()) {
            wide += kReplacement;
            length = 1;
        }
        at += length;
    }
}

// Converts bytes that end after a whole character, halving the part that
// does not decode (at ASCII bytes, which end every character) until the
// bad bytes are found.
void ConvertRun(std::string_view bytes, unsigned codePage, std::wstring &wide) {
    if (Convert(bytes, codePage, MB_ERR_INVALID_CHARS, wide))
        return;
    std::size_t cut = bytes.size() / 2;
    while (cut < bytes.size() && static_cast<unsigned char>(bytes[cut]) >= 0x80)
        ++cut;
    if (bytes.size() <= 64 || cut >= bytes.size() - 1) {
        ConvertByCharacter(bytes, codePage, wide);
        return;
    }
    ConvertRun(bytes.substr(0, cut + 1), codePage, wide);
    ConvertRun(bytes.substr(cut + 1), codePage, wide);
}

} // namespace

bool SystemToUtf8(std::string_view bytes, const SystemCharset &charset, std::string &out) {
    unsigned codePage = charset.codePage;
    // GB18030 came late to some systems (and to Wine); GBK covers the
    // characters of nearly every Chinese page.
    if (codePage == 54936 && !IsValidCodePage(codePage))
        codePage = 936;
    if (codePage == 0 || !IsValidCodePage(codePage))
        return false;
    // Pages are converted in pieces that end after an ASCII byte, so no
    // character is split.
    std::wstring wide;
    constexpr std::size_t kPiece = 1 << 20;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = std::min(bytes.size(), at + kPiece);
        if (end < bytes.size()) {
            std::size_t cut = end;
            while (cut > at && static_cast<unsigned char>(bytes[cut - 1]) >= 0x80)
                --cut;
            if (cut > at)
                end = cut;
        }
        const std::string_view piece = bytes.substr(at, end - at);
        if (TakesNoFlags(codePage)) {
            if (!Convert(piece, codePage, 0, wide))
                return false;
        } else {
            ConvertRun(piece, codePage, wide);
        }
        at = end;
    }
    std::string converted;
    converted.reserve(wide.size() * 3 / 2);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t c = wide[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(wide[i + 1]) - 0xDC00);
            ++i;
        }
        // Code page 936 gives the byte 0xFF a private character; in GBK it
        // is no character at all.
        if (codePage == 936 && c == 0xF8F5)
            c = kReplacementCharacter;
        AppendUtf8(converted, c);
    }
    out += converted;
    return true;
}

} // namespace ebook::platform::detail
