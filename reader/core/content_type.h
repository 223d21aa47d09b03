#pragma once
// The content type a page is served with, from its name's extension: the
// system browser control trusts a type it is given more than its own guess.
#include <string>
#include <string_view>

namespace ebook::reader {

// "text/html" for ".htm"/".html", "application/octet-stream" when the
// extension is unknown; letters of the extension compare without case.
std::string ContentTypeOf(std::string_view pageName);

// The type ContentTypeOf gives a name it does not know.
inline constexpr const char *kUnknownContentType = "application/octet-stream";

// False for what the browser shows or uses itself (pages, text, pictures,
// style sheets, scripts, fonts); true for what goes to a plug-in or a
// download (media, documents, archives, anything unknown), which want a file.
bool NeedsFile(std::string_view type);

} // namespace ebook::reader
