#pragma once
// Character sets of web pages: which one a page is written in, and its text
// as UTF-8. Charset labels follow the web's usage ("gb2312" and "gbk" both
// read as GBK in its GB18030 form, "iso-8859-1" and "us-ascii" as
// windows-1252, names compare without regard to case and surrounding blanks).
// UTF-8, UTF-16 and windows-1252 are converted here; the others by the
// system (iconv on POSIX, the code pages of Windows).
#include <optional>
#include <string>
#include <string_view>

namespace ebook::platform {

// The canonical name of a charset label ("UTF-8", "GBK", "windows-1252",
// "Big5", "Shift_JIS", ...), or empty for a label the web does not know.
std::string CanonicalCharset(std::string_view label);

// `bytes` in the charset named by `label`, as UTF-8. Bytes that do not decode
// become U+FFFD; a byte-order mark at the start is dropped. Nothing when the
// label is unknown or the system cannot convert that charset.
std::optional<std::string> ToUtf8(std::string_view bytes, std::string_view label);

// "UTF-8", "UTF-16LE" or "UTF-16BE" when the bytes start with that
// byte-order mark; empty otherwise.
std::string BomCharset(std::string_view bytes);

// The canonical charset an HTML page declares: its byte-order mark, else an
// XML declaration at its start, else a <meta charset> or <meta
// http-equiv="Content-Type" content="...; charset=..."> in its head (the scan
// stops at <body> and after 64 KiB). Empty when it declares none that is known.
std::string DeclaredCharset(std::string_view page);

// The canonical charset that text without a declaration most likely has:
// "UTF-8" for well-formed UTF-8 (plain ASCII included); "GBK" when its other
// bytes pair up as GBK characters, most of them with both bytes above 0x7F,
// as Chinese text does; else "windows-1252", the browsers' default for
// Western pages.
std::string DetectCharset(std::string_view bytes);

// The charset a browser reads the page in: the declared one (`html`: BOM,
// XML declaration or meta tag; otherwise the BOM only), else the detected one.
std::string PageCharset(std::string_view bytes, bool html);

// The page's text as a browser shows it: decoded with its declared charset
// (`html`: BOM, XML declaration or meta tag; otherwise the BOM only), else the
// detected one.
std::string PageTextToUtf8(std::string_view bytes, bool html);

// The character that a windows-1252 byte stands for (0x80-0x9F hold the
// typographic marks; the five unassigned ones stand for themselves).
char32_t Windows1252CodePoint(unsigned char byte);

} // namespace ebook::platform
