#pragma once
// Character sets of text: their labels, byte-order marks, a guess from the
// bytes, and conversion to UTF-8 (which charset a web page declares is
// reader/core/page_charset.h's). Charset labels follow the web's usage ("gb2312" and "gbk" both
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

// The canonical charset that text without a declaration most likely has:
// "UTF-8" for well-formed UTF-8 (plain ASCII included); "GBK" when its other
// bytes pair up as GBK characters, most of them with both bytes above 0x7F,
// as Chinese text does; else "windows-1252", the browsers' default for
// Western pages.
std::string DetectCharset(std::string_view bytes);

// The character that a windows-1252 byte stands for (0x80-0x9F hold the
// typographic marks; the five unassigned ones stand for themselves).
char32_t Windows1252CodePoint(unsigned char byte);

} // namespace ebook::platform
