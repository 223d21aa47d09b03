#pragma once
// What a search result shows under its title: a short stretch of the text a
// reader sees around the first match, with every match in it marked.
#include "container/block_index.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ebook::reader {

// The text of a page (UTF-8) as a reader sees it: for HTML, tags, comments,
// scripts and style sheets dropped and character references decoded; runs
// of blanks become one space.
std::string VisibleText(std::string_view utf8, bool html);

// The words a query marks: each quoted phrase, and each word outside quotes,
// case-folded ("the \"quick fox\"" gives "the" and "quick fox").
std::vector<std::string> MarkedWords(std::string_view query);

struct Snippet {
    std::string text; // UTF-8, with "…" where the page's text goes on
    // Byte ranges of `text` that match a word, in order, not overlapping.
    std::vector<std::pair<std::size_t, std::size_t>> marks;
};

// How many characters a snippet shows.
constexpr std::size_t kSnippetWidth = 140;

// About `width` characters of `text` around the first place any of the
// (case-folded) `words` occurs, cut at blanks where it can; empty when none
// occurs. Letters match without regard to case, as the search does.
Snippet MakeSnippet(std::string_view text, const std::vector<std::string> &words,
                    std::size_t width = kSnippetWidth);

// The snippet of a page of the eBook: its block inflated (its first 4 MiB),
// read in its charset, its visible text searched; the same snippet as of the
// whole text, though a UTF-8 page is inflated only as far as the snippet
// needs. Empty for a page that is missing or does not inflate.
Snippet PageSnippet(const BlockIndex &image, std::string_view pageName,
                    const std::vector<std::string> &words);

} // namespace ebook::reader
