#pragma once
// Command links: addresses holding "#DO#" that drive the reader instead of
// navigating. Parsing follows the link syntax exactly; resolving an "OPEN#"
// target gives the upper-cased, "\"-separated argument its Linux meaning.
#include "platform/path.h"
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ebook::reader {

enum class LinkCommand { Show, Open, Exit, Find, Toc, Print, Unknown };

struct CommandLink {
    LinkCommand command = LinkCommand::Unknown;
    std::string commandText; // up to five characters, upper-cased
    std::string argument;    // "%5C" -> "\", "%20" -> " ", then upper-cased
};

// Nothing when the address holds no "#DO#" (case-sensitive): an ordinary link.
std::optional<CommandLink> ParseCommandLink(std::string_view address);

// Upper-cases 'a'..'z' only.
std::string UpperAscii(std::string_view text);

// Chromium reports non-ASCII characters of a link as UTF-8 percent escapes;
// the link's author wrote the characters themselves. Decodes escapes of bytes
// 0x80-0xFF only, so ASCII escapes such as "%5C" and "%20" stay for the
// command-link rules.
std::string DecodeNonAsciiEscapes(std::string_view address);

// "$DRV$" first, then "$WIN$", each replaced everywhere.
std::string ReplacePlaceholders(std::string argument, const std::string &driveText,
                                const std::string &windowsText);

// The text "$DRV$" / "$WIN$" stand for: the volume root of the program, or of
// the system folder, without its trailing "/" (so "$DRV$\X" becomes "<root>/X",
// and "/X" when the root is "/").
std::string DriveTextOf(const platform::Path &volumeRoot);

// True for an address with a scheme of two or more letters ("HTTP://...",
// "MAILTO:..."): such targets are handed on as they stand.
bool IsWebAddress(std::string_view target);

// Maps a replaced "OPEN#" argument to what the desktop's opener gets.
// Web addresses stay as they are. Anything else is a local path with "\" or
// "/" separators, relative to `baseFolder` unless it starts with one; each
// component is matched against the file system without regard to ASCII case
// (an exact match wins). Components that match nothing are kept as written,
// so the opener reports the missing file in its own way.
std::string ResolveOpenTarget(const std::string &target, const platform::Path &baseFolder);

} // namespace ebook::reader
