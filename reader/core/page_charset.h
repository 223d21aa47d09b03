#pragma once
// The charset a web page is written in, found as browsers find it, and the
// page's text as UTF-8. Labels and conversions are platform/charset.h's.
#include <optional>
#include <string>
#include <string_view>

namespace ebook::reader {

// The canonical charset an HTML page declares: its byte-order mark, else an
// XML declaration at its start, else a <meta charset> or <meta
// http-equiv="Content-Type" content="...; charset=..."> in its head (the scan
// stops at <body> and after 64 KiB). Empty when it declares none that is known.
std::string DeclaredCharset(std::string_view page);

// DeclaredCharset of a page of which only the first bytes, `start`, are at
// hand: its answer when they settle it, nothing when more of the page might
// change it (a declaration, or the search for one, runs past their end).
std::optional<std::string> DeclaredCharsetOfStart(std::string_view start);

// The charset a browser reads the page in: the declared one (`html`: BOM,
// XML declaration or meta tag; otherwise the BOM only), else the detected one.
std::string PageCharset(std::string_view bytes, bool html);

// The page's text as a browser shows it: decoded with its declared charset
// (`html`: BOM, XML declaration or meta tag; otherwise the BOM only), else the
// detected one.
std::string PageTextToUtf8(std::string_view bytes, bool html);

} // namespace ebook::reader
