#pragma once
// The content type a page of the eBook is served with, one rule for both
// readers. A browser works the type out from the address and the bytes; so
// does the reader: a table of extensions, then a look at the first bytes, so
// that a page saved from a dynamic site (page.php, .asp, .jsp), a README or
// a file without an extension shows in the view instead of becoming a
// download.
#include <cstddef>
#include <string>
#include <string_view>

namespace ebook::reader {

// How many leading bytes PageContentType looks at.
constexpr std::size_t kSniffBytes = 1024;

// The type by the name's extension alone (letters without case);
// "application/octet-stream" when the extension is not in the table.
std::string ContentTypeOf(std::string_view pageName);

// The type ContentTypeOf gives a name it does not know.
inline constexpr const char *kUnknownContentType = "application/octet-stream";

// False for what the browser shows or uses itself (pages, text, pictures,
// style sheets, scripts, fonts); true for what goes to a plug-in or a
// download (media, documents, archives, anything unknown), which want a file.
bool NeedsFile(std::string_view type);

// The type a page is served with. `head`: its first bytes (up to
// kSniffBytes); `whole` is true when head is the whole page. An empty page is
// served as a page, so a missing block shows as an empty page and never
// becomes a download.
std::string PageContentType(std::string_view pageName, std::string_view head, bool whole);

// True when the bytes start like an HTML document (after blanks and a byte
// order mark): "<!DOCTYPE html", "<html", "<head", "<body", "<p", "<!--", ...
bool LooksLikeHtml(std::string_view head);
// True when the bytes hold no byte that text never holds (NUL and most
// control characters), or start with a UTF-16 byte order mark.
bool LooksLikeText(std::string_view head);
// True for a type the view shows itself rather than offering to save.
bool ViewShows(std::string_view type);
// True for a type the view reads whole as text (HTML, plain text, style
// sheets, scripts, SVG, XML, JSON): such a page is held whole, and a cap
// keeps a block that inflates without end from reaching the view. Pictures,
// sound, video and the rest are streamed.
bool IsDocumentType(std::string_view type);

} // namespace ebook::reader
