#include "reader/core/page_name.h"

namespace ebook::reader {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes the escapes of bytes that `decodes` accepts.
template <typename Decodes> std::string DecodeEscapes(std::string_view text, Decodes decodes) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0 && decodes(static_cast<unsigned char>(hi * 16 + lo))) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::string PercentDecode(std::string_view text, bool nonAsciiOnly) {
    return DecodeEscapes(text,
                         [nonAsciiOnly](unsigned char c) { return !nonAsciiOnly || c >= 0x80; });
}

std::string PercentDecode(std::string_view text, std::string_view asciiDecoded) {
    return DecodeEscapes(text, [asciiDecoded](unsigned char c) {
        return c >= 0x80 || asciiDecoded.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string PageNameFromAddress(const std::string &pathAndQuery) {
    const std::size_t cut = pathAndQuery.find_first_of("?#");
    return PercentDecode(pathAndQuery.substr(0, cut));
}

} // namespace ebook::reader
