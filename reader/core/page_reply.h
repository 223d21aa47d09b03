#pragma once
// How the reader answers a request for one of the eBook's pages, whichever
// window serves it: the page with its content type, an empty page for a name
// the book lacks, or the reason it cannot be shown (a damaged block, a
// document past the cap). The window turns a reason into a message in the
// reader's language.
#include "container/block_index.h"
#include "container/bytes.h"
#include "container/errors.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ebook::reader {

// The largest document (HTML, text, style sheet, script, SVG) the view is
// given. The web engine holds many times a document's size while it lays it
// out, and no real page comes near (the largest pages of big documentation
// sites, whole specifications on one page, are 10-20 MiB); a block that
// inflates past it is damaged or hostile. The all-pages search reads the same
// amount of a page.
constexpr std::size_t kDocumentCap = std::size_t(64) << 20;

enum class PageOutcome {
    Page,     // serve it: inflate `payload` as the view reads it
    Missing,  // no block of that name: an empty page of type `type`
    Damaged,  // the block does not inflate (`damage` says why), or ends
              // without its end marker (no `damage`)
    TooLarge, // a document that inflates past the cap
};

struct PageReply {
    PageOutcome outcome = PageOutcome::Missing;
    // The content type, with "; charset=..." where the reader names it.
    std::string type;
    bool isDocument = false;
    BytesView payload; // the block
    std::optional<ErrorKind> damage;
};

// `pageName`: a block name as the address gives it (folded and escaped by
// the lookup). A document is inflated once here, to its end or one byte past
// `cap`, and so is anything else but long media (a video); nothing is held
// beyond a look at its start, so a page costs the reader only the pieces in
// flight when it is served.
PageReply ReplyForPage(const BlockIndex &image, std::string_view pageName,
                       std::size_t cap = kDocumentCap);

// How much of a page's start ServedContentType looks at (for the charset).
constexpr std::size_t kServedTypeBytes = 64 * 1024;

// The content type a page is served with, the charset parameter of a
// document included. `head`: its first bytes (up to kServedTypeBytes);
// `whole`: they are the whole page.
std::string ServedContentType(std::string_view pageName, std::string_view head, bool whole);

// Folder mode: the engine reads a local file itself, typed by the system's
// table of extensions and decoded with its own GBK decoder (which knows no
// four-byte codes). True when that reading would differ from
// ServedContentType: for a name typed by what the file holds (page.php,
// README, an extension not in the table) and for a page served as GB18030.
// `head` reads the file's first kServedTypeBytes bytes (fewer: the whole
// file); it is called only for a page.
bool EngineMisreadsLocalFile(std::string_view pageName, const std::function<std::string()> &head);

// The charset parameter for a text page, or empty to leave it to the engine:
// "; charset=utf-8" for undeclared text that is UTF-8 (the engine works out
// most charsets itself, but never UTF-8 on an address that is not a local
// file), "; charset=gb18030" for a page declaring GBK or GB2312 (GB18030 is
// their superset, and such pages often hold its four-byte codes).
// `whole`: `text` is the whole page, not a cut at its start.
std::string CharsetParameter(std::string_view type, std::string_view text, bool whole);

} // namespace ebook::reader
