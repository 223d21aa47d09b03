#pragma once
// A page as the all-pages search reads it: the text a reader sees (decoded
// from the page's charset, character references of HTML pages decoded,
// markup included), case-folded, and the caption of its result.
#include "container/bytes.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace ebook::reader {

// A page block that cannot be decompressed ends the search.
class SearchError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the search keeps of a page.
struct PageText {
    std::string folded;  // the text a reader sees, markup included, case-folded
    std::string caption; // the title as shown, or the page name
};

// The caption of a matching page: when the text holds "</title>" (in any
// case), the text between the end of the first "<title>" (or, without one,
// from the seventh character) and the first "</title>", trimmed; otherwise
// the page name.
std::string PageCaption(BytesView content, BytesView pageName);

// Reads a decompressed page: its charset is the one it declares, else the
// one its bytes suggest; ".TXT" pages have no character references.
PageText ReadPageText(BytesView content, BytesView pageName);

// A page is searched in its first 64 MiB: no real page comes near, and a
// block that inflates without end (a few megabytes can hold gigabytes)
// cannot fill the memory.
constexpr std::size_t kSearchedPageLimit = std::size_t(64) << 20;

// What reading a page block for a query gave.
struct PageReading {
    bool found = false;    // every term occurs in the page's folded text
    bool complete = false; // read to its end (or to the limit above)
    bool stopped = false;  // `stop` was raised: nothing else here holds
    PageText text;         // the folded text read, and the caption
};

// Reads a page block's payload for (folded) query terms, inflating it piece
// by piece, to its end: where and how often the terms occur ranks a result.
// A page read in UTF-8 (declared so) is settled once every term and both
// title marks have been seen: damage after that point is no error, and the
// text up to the damage is the page's (`complete` stays false). Other pages,
// whose charset may rest on all their bytes, are read whole. Throws
// SearchError naming the page when it does not inflate before it is settled;
// an empty payload is an empty page. A raised `stop` ends the reading at the
// next piece.
PageReading ReadPageForQuery(BytesView payload, BytesView pageName,
                             const std::vector<std::string> &terms,
                             const std::atomic<bool> *stop = nullptr);

// Whether the page is HTML, by its name's extension (anything but ".TXT").
bool IsHtmlPageName(BytesView pageName);

} // namespace ebook::reader
