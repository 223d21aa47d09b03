#pragma once
// A page as the all-pages search reads it: the text a reader sees (decoded
// from the page's charset, character references of HTML pages decoded,
// markup included), case-folded, and the caption of its result.
#include "container/bytes.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace ebook::reader {

// A page block that cannot be decompressed ends the search.
class SearchError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text without the bytes up to the space at both ends.
BytesView TrimBlanks(BytesView text);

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
    bool found = false;    // the query occurs in the page's folded text
    bool complete = false; // read to its end: `text.folded` is all of it
    bool stopped = false;  // `stop` was raised: nothing else here holds
    PageText text;         // the caption is set when found
};

// Reads a page block's payload for a (folded) query, inflating it piece by
// piece. A page read in UTF-8 (declared so) is settled once the query and
// both title marks have been seen: nothing after them changes the answer,
// so without `toTheEnd` reading stops there, and damage after that point is
// never an error, whether it is read or not. Other pages, whose charset
// may rest on all their bytes, are read whole. Throws SearchError naming the
// page when it does not inflate before it is settled; an empty payload is an
// empty page. A raised `stop` ends the reading at the next piece.
PageReading ReadPageForQuery(BytesView payload, BytesView pageName, const std::string &query,
                             bool toTheEnd, const std::atomic<bool> *stop = nullptr);

} // namespace ebook::reader
