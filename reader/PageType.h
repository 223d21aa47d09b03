#pragma once
// The MIME type a page of the eBook is served with. A browser works the type
// out from the address and the bytes; so does the reader: the shared MIME
// database by extension, then a look at the first bytes, so that a page saved
// from a dynamic site (page.php, .asp, .jsp), a README or a file without an
// extension shows in the view instead of becoming a download.
#include <QByteArray>
#include <QString>

namespace ebook::reader {

// How many leading bytes PageMimeType looks at.
constexpr int kSniffBytes = 1024;

// `head`: the first bytes of the page (up to kSniffBytes); `whole` is true
// when head is the whole page. An empty page is served as a page, so a
// missing block shows as an empty page and never opens a Save dialog.
QByteArray PageMimeType(const QString &pageName, const QByteArray &head, bool whole);

// True when the bytes start like an HTML document (after blanks and a byte
// order mark): "<!DOCTYPE html", "<html", "<head", "<body", "<p", "<!--", ...
bool LooksLikeHtml(const QByteArray &head);
// True when the bytes hold no byte that text never holds (NUL and most
// control characters), or start with a UTF-16 byte order mark.
bool LooksLikeText(const QByteArray &head);
// True for a type the view shows itself rather than offering to save.
bool ViewShows(const QString &mimeType);

} // namespace ebook::reader
