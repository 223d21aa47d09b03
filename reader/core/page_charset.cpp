// Finding the charset that a page declares, the way browsers look for it
// before they decode: the byte-order mark, an XML declaration, then the tags
// of the head, skipping comments and quoted attribute values.
#include "reader/core/page_charset.h"

#include "platform/ascii.h"
#include "platform/charset.h"

namespace ebook::reader {
namespace {

using platform::AsciiLower;
using platform::BomCharset;
using platform::CanonicalCharset;
using platform::IsAsciiLetter;
using platform::StartsWithIgnoringCase;

constexpr std::size_t kScanLimit = 64 * 1024;
// An XML declaration ends ("?>") within this many bytes of the start.
constexpr std::size_t kXmlDeclarationLimit = 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
// A declared label as the page is to be read: an ASCII-based page cannot
// really be UTF-16, so such a declaration means UTF-8.
std::string Usable(std::string_view label) {
    std::string canonical = CanonicalCharset(label);
    if (canonical == "UTF-16LE" || canonical == "UTF-16BE")
        return "UTF-8";
    return canonical;
}

struct Attribute {
    std::string name; // lower case; empty at the end of the tag
    std::string_view value;
};

// Reads the next attribute of a tag from `at`, moving `at` past it. At the
// end of the tag (or the text) `at` rests on the ">" and the name is empty.
Attribute NextAttribute(std::string_view text, std::size_t &at) {
    Attribute attribute;
    while (at < text.size() && (IsBlank(text[at]) || text[at] == '/'))
        ++at;
    if (at >= text.size() || text[at] == '>')
        return attribute;
    const std::size_t nameStart = at++;
    while (at < text.size() && text[at] != '=' && !IsBlank(text[at]) && text[at] != '/' &&
           text[at] != '>')
        ++at;
    attribute.name = AsciiLower(text.substr(nameStart, at - nameStart));
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != '=')
        return attribute;
    ++at;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (at >= text.size())
        return attribute;
    if (text[at] == '"' || text[at] == '\'') {
        const std::size_t end = text.find(text[at], at + 1);
        if (end == std::string_view::npos) { // the text ends inside the tag
            at = text.size();
            return {};
        }
        attribute.value = text.substr(at + 1, end - at - 1);
        at = end + 1;
        return attribute;
    }
    const std::size_t valueStart = at;
    while (at < text.size() && !IsBlank(text[at]) && text[at] != '>')
        ++at;
    attribute.value = text.substr(valueStart, at - valueStart);
    return attribute;
}

// The charset named in a Content-Type value: "text/html; charset=gbk".
std::string_view CharsetOfContentType(std::string_view content) {
    const std::string lower = AsciiLower(content);
    for (std::size_t at = lower.find("charset"); at != std::string::npos;
         at = lower.find("charset", at + 1)) {
        std::size_t i = at + 7;
        while (i < content.size() && IsBlank(content[i]))
            ++i;
        if (i >= content.size() || content[i] != '=')
            continue;
        ++i;
        while (i < content.size() && IsBlank(content[i]))
            ++i;
        if (i >= content.size())
            return {};
        if (content[i] == '"' || content[i] == '\'') {
            const std::size_t end = content.find(content[i], i + 1);
            return end == std::string_view::npos ? std::string_view{}
                                                 : content.substr(i + 1, end - i - 1);
        }
        std::size_t end = i;
        while (end < content.size() && !IsBlank(content[end]) && content[end] != ';')
            ++end;
        return content.substr(i, end - i);
    }
    return {};
}

// The charset of a <meta> tag whose attributes start at `at`.
std::string MetaCharset(std::string_view text, std::size_t &at) {
    bool contentType = false;
    std::string_view charset, content;
    for (;;) {
        const Attribute attribute = NextAttribute(text, at);
        if (attribute.name.empty())
            break;
        if (attribute.name == "http-equiv")
            contentType = AsciiLower(attribute.value) == "content-type";
        else if (attribute.name == "charset" && charset.empty())
            charset = attribute.value;
        else if (attribute.name == "content" && content.empty())
            content = attribute.value;
    }
    if (!charset.empty())
        return Usable(charset);
    return contentType ? Usable(CharsetOfContentType(content)) : std::string{};
}

// <?xml version="1.0" encoding="gbk"?> at the very start.
std::string XmlDeclarationCharset(std::string_view page) {
    if (!StartsWithIgnoringCase(page, 0, "<?xml"))
        return {};
    const std::size_t end = page.find("?>");
    if (end == std::string_view::npos || end > kXmlDeclarationLimit)
        return {};
    const std::string_view declaration = page.substr(0, end);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    std::size_t i = key + 8;
    while (i < declaration.size() && IsBlank(declaration[i]))
        ++i;
    if (i >= declaration.size() || declaration[i] != '=')
        return {};
    ++i;
    while (i < declaration.size() && IsBlank(declaration[i]))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const std::size_t close = declaration.find(declaration[i], i + 1);
    if (close == std::string_view::npos)
        return {};
    return Usable(declaration.substr(i + 1, close - i - 1));
}

// DeclaredCharset's search; `settled` tells whether the answer rests only on
// bytes before the end of `page` (always so from the scan limit on).
std::string ScanDeclaration(std::string_view page, bool &settled) {
    settled = true;
    if (std::string bom = BomCharset(page); !bom.empty())
        return bom;
    if (std::string xml = XmlDeclarationCharset(page); !xml.empty())
        return xml;
    const std::string_view text = page.substr(0, kScanLimit);
    // Only a declaration (or the body) seen whole settles a shorter start,
    // and only once an XML declaration can no longer end further on.
    settled = page.size() >= kScanLimit;
    const bool settles = page.size() >= kXmlDeclarationLimit + 2;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", at + 4);
            if (end == std::string_view::npos)
                break;
            at = end + 3;
        } else if (StartsWithIgnoringCase(text, at, "<meta") && at + 5 < text.size() &&
                   (IsBlank(text[at + 5]) || text[at + 5] == '/')) {
            at += 5;
            if (std::string charset = MetaCharset(text, at); !charset.empty()) {
                // The tag's attributes end at its ">" inside the text.
                settled = settled || (settles && at < text.size());
                return charset;
            }
        } else if (at + 1 < text.size() &&
                   (IsAsciiLetter(text[at + 1]) ||
                    (text[at + 1] == '/' && at + 2 < text.size() && IsAsciiLetter(text[at + 2])))) {
            // Any other tag: its attributes are read so that a ">" inside a
            // quoted value does not end it.
            if (StartsWithIgnoringCase(text, at, "<body") && at + 5 < text.size() &&
                (IsBlank(text[at + 5]) || text[at + 5] == '>' || text[at + 5] == '/')) {
                settled = settled || settles;
                break;
            }
            ++at;
            while (at < text.size() && !IsBlank(text[at]) && text[at] != '>')
                ++at;
            while (!NextAttribute(text, at).name.empty()) {
            }
        } else if (at + 1 < text.size() &&
                   (text[at + 1] == '!' || text[at + 1] == '/' || text[at + 1] == '?')) {
            at = text.find('>', at + 1);
            if (at == std::string_view::npos)
                break;
        } else {
            ++at;
        }
    }
    return {};
}

} // namespace

std::string DeclaredCharset(std::string_view page) {
    bool settled = false;
    return ScanDeclaration(page, settled);
}

std::optional<std::string> DeclaredCharsetOfStart(std::string_view start) {
    bool settled = false;
    std::string charset = ScanDeclaration(start, settled);
    if (!settled)
        return std::nullopt;
    return charset;
}

std::string PageCharset(std::string_view bytes, bool html) {
    std::string charset = html ? DeclaredCharset(bytes) : BomCharset(bytes);
    return charset.empty() ? platform::DetectCharset(bytes) : charset;
}

std::string PageTextToUtf8(std::string_view bytes, bool html) {
    if (std::optional<std::string> text = platform::ToUtf8(bytes, PageCharset(bytes, html)))
        return std::move(*text);
    // A declared charset this system cannot convert: the bytes' own guess.
    if (std::optional<std::string> text = platform::ToUtf8(bytes, platform::DetectCharset(bytes)))
        return std::move(*text);
    return platform::ToUtf8(bytes, "windows-1252").value_or(std::string());
}

} // namespace ebook::reader
