// Charset conversion by the code pages of Windows.
#include "platform/charset_system.h"
#include "platform/utf8.h"

#include <windows.h>

#include <algorithm>
#include <climits>

namespace ebook::platform::detail {
namespace {

// Converts a piece that holds only whole characters of the code page.
bool PieceToUtf16(std::string_view piece, unsigned codePage, std::wstring &wide) {
    if (piece.empty() || piece.size() > std::size_t(INT_MAX))
        return piece.empty();
    const int size = static_cast<int>(piece.size());
    const int count = MultiByteToWideChar(codePage, 0, piece.data(), size, nullptr, 0);
    if (count <= 0)
        return false;
    const std::size_t start = wide.size();
    wide.resize(start + std::size_t(count));
    MultiByteToWideChar(codePage, 0, piece.data(), size, &wide[start], count);
    return true;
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
    // Without MB_ERR_INVALID_CHARS the system puts its default character in
    // place of bytes that do not decode; pages are converted in pieces that
    // end after an ASCII byte, so no character is split.
    std::wstring wide;
    constexpr std::size_t kPiece = 1 << 20;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = std::min(bytes.size(), at + kPiece);
        if (end < bytes.size()) {
            std::size_t cut = end;
            while (cut > at && static_cast<unsigned char>(bytes[cut - 1]) >= 0x80)
                --cut;
            if (cut > at)
                end = cut;
        }
        if (!PieceToUtf16(bytes.substr(at, end - at), codePage, wide))
            return false;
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
        AppendUtf8(converted, c);
    }
    out += converted;
    return true;
}

} // namespace ebook::platform::detail
