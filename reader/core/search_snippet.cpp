#include "reader/core/search_snippet.h"

#include "container/inflate_stream.h"
#include "container/errors.h"
#include "platform/ascii.h"
#include "platform/charset.h"
#include "reader/core/case_fold.h"
#include "reader/core/html_entities.h"
#include "reader/core/page_charset.h"
#include "reader/core/page_text.h"

#include <algorithm>
#include <optional>

namespace ebook::reader {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Where the element that starts at `at` (its name, lower case) ends: behind
// its end tag, or the end of the text.
std::size_t SkipElement(std::string_view html, std::size_t at, std::string_view name) {
    const std::string close = "</" + std::string(name);
    for (std::size_t i = html.find('<', at); i != std::string_view::npos;
         i = html.find('<', i + 1)) {
        if (platform::StartsWithIgnoringCase(html, i, close)) {
            const std::size_t end = html.find('>', i);
            return end == std::string_view::npos ? html.size() : end + 1;
        }
    }
    return html.size();
}

void AppendCollapsed(std::string_view text, std::string &out) {
    for (const char c : text) {
        if (IsBlank(c)) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
}

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t SequenceLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

std::string VisibleText(std::string_view utf8, bool html) {
    std::string out;
    if (!html) {
        AppendCollapsed(utf8, out);
        if (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] != '<') {
            const std::size_t next = std::min(utf8.find('<', i), utf8.size());
            text.append(utf8.substr(i, next - i));
            i = next;
            continue;
        }
        if (utf8.compare(i, 4, "<!--") == 0) {
            const std::size_t end = utf8.find("-->", i + 4);
            i = end == std::string_view::npos ? utf8.size() : end + 3;
            continue;
        }
        bool skipped = false;
        for (const std::string_view name : {"script", "style", "title", "head"}) {
            const std::size_t after = i + 1 + name.size();
            if (platform::StartsWithIgnoringCase(utf8, i + 1, name) &&
                (after >= utf8.size() || IsBlank(utf8[after]) || utf8[after] == '>')) {
                i = SkipElement(utf8, i, name);
                skipped = true;
                break;
            }
        }
        if (skipped)
            continue;
        const std::size_t end = utf8.find('>', i);
        i = end == std::string_view::npos ? utf8.size() : end + 1;
        text += ' ';
    }
    AppendCollapsed(DecodeCharacterReferences(text), out);
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::vector<std::string> MarkedWords(std::string_view query) {
    std::vector<std::string> words;
    auto add = [&words](std::string_view word) {
        while (!word.empty() && IsBlank(word.front()))
            word.remove_prefix(1);
        while (!word.empty() && IsBlank(word.back()))
            word.remove_suffix(1);
        if (!word.empty())
            words.push_back(CaseFold(word));
    };
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= query.size(); ++i) {
        const bool end = i == query.size();
        if (!end && query[i] == '"') {
            add(query.substr(start, i - start));
            quoted = !quoted;
            start = i + 1;
        } else if (end || (!quoted && IsBlank(query[i]))) {
            add(query.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

namespace {

// MakeSnippet, also telling in `looked` how many bytes of `text` the snippet
// rests on: all of it when no word occurs.
Snippet CutSnippet(std::string_view text, const std::vector<std::string> &words, std::size_t width,
                   std::size_t &looked) {
    looked = text.size();
    // The folded text, and for each of its bytes the text byte it came from.
    // It is folded a piece at a time, and only as far as the snippet needs:
    // once a match is seen, the snippet ends within `width` of it, and a
    // match that starts there ends within four text bytes per folded byte.
    constexpr std::size_t kPiece = 4096;
    std::size_t longest = 0;
    for (const std::string &word : words)
        longest = std::max(longest, word.size());
    std::string folded;
    std::vector<std::size_t> origin;
    folded.reserve(text.size());
    origin.reserve(text.size());
    std::size_t needed = text.size(); // text bytes to fold
    std::size_t searched = 0;         // folded bytes looked through for a first match
    std::size_t i = 0;                // text bytes folded
    while (i < needed) {
        const std::size_t pieceEnd = std::min(needed, i + kPiece);
        while (i < pieceEnd) {
            // ASCII, most of any page, folds byte for byte, in runs.
            std::size_t run = i;
            while (run < pieceEnd && static_cast<unsigned char>(text[run]) < 0x80)
                ++run;
            if (run > i) {
                const std::size_t at = folded.size();
                folded.resize(at + (run - i));
                origin.resize(at + (run - i));
                for (std::size_t k = 0; k < run - i; ++k) {
                    folded[at + k] = platform::AsciiLower(text[i + k]);
                    origin[at + k] = i + k;
                }
                i = run;
                continue;
            }
            const std::size_t length =
                std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
            const std::size_t before = folded.size();
            AppendCaseFolded(text.substr(i, length), folded);
            origin.insert(origin.end(), folded.size() - before, i);
            i += length;
        }
        if (needed != text.size())
            continue;
        for (const std::string &word : words) {
            const std::size_t from = searched >= word.size() ? searched - word.size() + 1 : 0;
            const std::size_t at = word.empty() ? std::string::npos : folded.find(word, from);
            if (at != std::string::npos)
                needed = std::min(text.size(), origin[at] + width + 4 * longest + 4);
        }
        searched = folded.size();
    }
    origin.push_back(i);
    // Every match, as byte ranges of `text`.
    std::vector<std::pair<std::size_t, std::size_t>> matches;
    for (const std::string &word : words) {
        if (word.empty())
            continue;
        for (std::size_t at = folded.find(word); at != std::string::npos;
             at = folded.find(word, at + word.size())) {
            std::size_t end = origin[at + word.size()];
            // A folded character ends the match only where its source ends.
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                ++end;
            matches.emplace_back(origin[at], end);
        }
    }
    Snippet snippet;
    if (matches.empty())
        return snippet;
    std::sort(matches.begin(), matches.end());
    const std::size_t first = matches.front().first;
    // A third of the width before the first match, the rest after it.
    std::size_t from = first > width / 3 ? first - width / 3 : 0;
    std::size_t to = std::min(text.size(), from + width);
    const std::size_t blank = text.find(' ', from);
    if (from > 0 && blank < first)
        from = blank + 1;
    else
        while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
            --from;
    if (to < text.size()) {
        const std::size_t cut = text.rfind(' ', to);
        if (cut != std::string_view::npos && cut > first)
            to = cut;
        else
            while (to > from && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80)
                --to;
    }
    const std::string_view ellipsis = "\xE2\x80\xA6";
    if (from > 0)
        snippet.text = ellipsis;
    const std::size_t shift = snippet.text.size();
    snippet.text.append(text.substr(from, to - from));
    std::size_t lastEnd = 0;
    for (const auto &[start, end] : matches) {
        if (start < from || end > to || start < lastEnd)
            continue;
        snippet.marks.emplace_back(start - from + shift, end - from + shift);
        lastEnd = end;
    }
    if (to < text.size())
        snippet.text.append(ellipsis);
    // The cut looked at the byte at `to`.
    looked = std::min(text.size(), to + 1);
    return snippet;
}

// A page is read for its snippet in its first 4 MiB.
constexpr std::size_t kLooked = std::size_t(4) << 20;

// Inflates `stream` into `content` until it holds `size` bytes (at most the
// limit above). True when the page has no more to give: its end, the limit
// or damage (what inflated is still the page's start).
bool InflateTo(InflateStream &stream, Bytes &content, std::size_t size) {
    try {
        char piece[16 * 1024];
        while (content.size() < std::min(size, kLooked)) {
            const std::size_t got = stream.Read(piece, sizeof piece);
            if (got == 0)
                return true;
            content.append(piece, got);
        }
    } catch (const DecompressionError &) {
        return true;
    }
    return content.size() >= kLooked;
}

} // namespace

Snippet MakeSnippet(std::string_view text, const std::vector<std::string> &words,
                    std::size_t width) {
    std::size_t looked = 0;
    return CutSnippet(text, words, width, looked);
}

Snippet PageSnippet(const BlockIndex &image, std::string_view pageName,
                    const std::vector<std::string> &words) {
    // Most pages settle their charset, and show their first match, in their
    // first few KiB.
    constexpr std::size_t kFirstStretch = std::size_t(16) << 10;
    // The visible text of a page's start is the start of the page's visible
    // text but for its last bytes: a character reference, a UTF-8 sequence or
    // a tag cut where the reading stopped.
    constexpr std::size_t kUnsettledTail = 64;
    const auto found = image.Locate(pageName);
    if (!found || !found->complete)
        return {};
    const bool html = IsHtmlPageName(pageName);
    InflateStream stream(found->bytes);
    Bytes content;
    bool ended = InflateTo(stream, content, kFirstStretch);
    // The charset the page declares, once the bytes read settle it.
    auto declared = [&]() -> std::optional<std::string> {
        if (!html)
            return platform::BomCharset(content);
        if (ended)
            return DeclaredCharset(content);
        return DeclaredCharsetOfStart(content);
    };
    std::optional<std::string> charset = declared();
    for (std::size_t more = kFirstStretch; !charset; more *= 4) {
        ended = InflateTo(stream, content, more * 4);
        charset = declared();
    }
    // A page in another charset is decoded whole: its charset may rest on
    // all its bytes. A UTF-8 page, the most, is read only as far as its
    // snippet needs.
    if (*charset != "UTF-8")
        ended = InflateTo(stream, content, kLooked);
    for (std::size_t stretch = std::max(content.size(), kFirstStretch);; stretch *= 4) {
        const std::string visible = VisibleText(PageTextToUtf8(content, html), html);
        std::size_t looked = 0;
        Snippet snippet = CutSnippet(visible, words, kSnippetWidth, looked);
        if (ended || looked + kUnsettledTail <= visible.size())
            return snippet;
        ended = InflateTo(stream, content, stretch * 4);
    }
}

} // namespace ebook::reader
