#pragma once
// The content type a page is served with, from its name's extension: the
// system browser control trusts a type it is given more than its own guess.
#include <string>
#include <string_view>

namespace ebook::reader {

// "text/html" for ".htm"/".html", "application/octet-stream" when the
// extension is unknown; letters of the extension compare without case.
std::string ContentTypeOf(std::string_view pageName);

} // namespace ebook::reader
