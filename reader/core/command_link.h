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

// ASCII characters whose percent escapes an address's command reading
// decodes: "#" and the characters browsers never need to escape (so
// "#%44O#" and "%23DO%23" say "#DO#", as browsers and URL classes show them
// after normalising). Other ASCII escapes ("%5C", "%20", "%25") stay for the
// argument's own rules. The in-page check of the Linux reader decodes with
// this same set.
constexpr std::string_view kCommandDecodedCharacters =
    "#-._~0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The one reading of an address for command links, in every reader and for
// every use (running a link, refusing a stored page): escapes of
// kCommandDecodedCharacters and of bytes 0x80-0xFF are decoded once (the
// author wrote those characters themselves), everything else is kept.
std::string CommandAddress(std::string_view address);

// ParseCommandLink of CommandAddress: what an address from a browser, a page
// or a store asks the reader to do.
std::optional<CommandLink> ParseCommandAddress(std::string_view address);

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
