#include "reader/core/page_text.h"

#include "container/errors.h"
#include "container/inflate_stream.h"
#include "platform/ascii.h"
#include "platform/charset.h"
#include "platform/utf8.h"
#include "reader/core/case_fold.h"
#include "reader/core/html_entities.h"
#include "reader/core/page_charset.h"

#include <algorithm>
#include <optional>

namespace ebook::reader {
namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr BytesView kOpenMark = "<title>", kCloseMark = "</title>";

bool IsReferenceChar(char c) {
    return c == '#' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first place at or after `from` of a tag mark such as "<title>" (given
// in lower case) in text of any case.
std::size_t FindTagNoCase(BytesView text, BytesView lowerTag, std::size_t from = 0) {
    for (std::size_t at = text.find('<', from); at != BytesView::npos;
         at = text.find('<', at + 1)) {
        if (platform::StartsWithIgnoringCase(text, at, lowerTag))
            return at;
    }
    return BytesView::npos;
}

bool HasEveryTerm(const std::string &text, const std::vector<std::string> &terms) {
    for (const std::string &term : terms)
        if (text.find(term) == std::string::npos)
            return false;
    return true;
}

std::string CaptionOf(BytesView decoded, BytesView pageName, bool html) {
    // The title is found in the markup as written, then shown as the reader
    // sees it.
    std::string caption = platform::RepairUtf8(PageCaption(decoded, pageName));
    return html ? DecodeCharacterReferences(caption) : caption;
}

void AppendFolded(BytesView decoded, bool html, std::string &folded) {
    if (html)
        AppendCaseFolded(DecodeCharacterReferences(decoded), folded);
    else
        AppendCaseFolded(decoded, folded);
}

// How much of `text` (from `from` on) can be decoded before more arrives:
// all but a character cut off at the end and, in HTML, a character
// reference that may go on.
std::size_t SafeEnd(BytesView text, std::size_t from, bool html) {
    std::size_t end = text.size();
    std::size_t lead = end;
    for (int back = 0; lead > from && back < 4; ++back)
        if ((static_cast<unsigned char>(text[--lead]) & 0xC0) != 0x80)
            break;
    if (lead < end) {
        const auto byte = static_cast<unsigned char>(text[lead]);
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (end - lead < length)
            end = lead;
    }
    if (html) {
        const std::size_t amp = text.substr(0, end).rfind('&');
        if (amp != BytesView::npos && amp >= from) {
            std::size_t i = amp + 1;
            while (i < end && IsReferenceChar(text[i]))
                ++i;
            if (i == end)
                end = amp;
        }
    }
    return end;
}

// Reads pieces of a page read in UTF-8, folding each as it comes and
// watching for the terms and the title marks.
class Utf8PageScan {
  public:
    Utf8PageScan(const std::vector<std::string> &terms, bool html)
        : terms_(terms), seen_(terms.size(), false), html_(html) {}

    // `content` grew; `atEnd` when it is whole.
    void Advance(const std::string &content, bool atEnd) {
        const std::size_t end = atEnd ? content.size() : SafeEnd(content, folded_, html_);
        const std::size_t before = text_.size();
        AppendFolded(BytesView(content).substr(folded_, end - folded_), html_, text_);
        folded_ = end;
        for (std::size_t t = 0; t < terms_.size(); ++t) {
            const std::string &term = terms_[t];
            if (!seen_[t])
                seen_[t] = text_.find(term, before >= term.size() ? before - term.size() + 1 : 0) !=
                           std::string::npos;
        }
        Look(content, open_, kOpenMark);
        Look(content, close_, kCloseMark);
        scanned_ = content.size();
    }
    bool settled() const {
        return found() && open_ != BytesView::npos && close_ != BytesView::npos;
    }
    bool found() const { return std::find(seen_.begin(), seen_.end(), false) == seen_.end(); }
    std::string &text() { return text_; }

  private:
    // The first mark, looked for where it may end in the new bytes.
    void Look(BytesView content, std::size_t &at, BytesView mark) const {
        if (at == BytesView::npos)
            at = FindTagNoCase(content, mark,
                               scanned_ >= mark.size() ? scanned_ - mark.size() + 1 : 0);
    }

    const std::vector<std::string> &terms_;
    std::vector<bool> seen_;
    const bool html_;
    std::string text_;
    std::size_t folded_ = 0;  // content bytes folded so far
    std::size_t scanned_ = 0; // content bytes looked through for the marks
    std::size_t open_ = BytesView::npos, close_ = BytesView::npos;
};

} // namespace

std::string PageCaption(BytesView content, BytesView pageName) {
    const std::size_t close = FindTagNoCase(content, kCloseMark);
    if (close == BytesView::npos)
        return std::string(pageName);
    const std::size_t open = FindTagNoCase(content, kOpenMark);
    // Without "<title>" the text starts at the seventh character, where it
    // would start after a "<title>" at the very beginning.
    const std::size_t start = (open == BytesView::npos ? 0 : open + 1) + kOpenMark.size() - 1;
    if (close <= start)
        return {};
    return std::string(platform::TrimBlanks(content.substr(start, close - start)));
}

PageText ReadPageText(BytesView content, BytesView pageName) {
    const bool html = IsHtmlPageName(pageName);
    // UTF-8 pages, the most, are read as they stand: folding reads broken
    // bytes as U+FFFD just as decoding would.
    std::string converted;
    BytesView decoded = content;
    if (PageCharset(content, html) == "UTF-8") {
        if (platform::BomCharset(content) == "UTF-8")
            decoded.remove_prefix(3);
    } else {
        converted = PageTextToUtf8(content, html);
        decoded = converted;
    }
    PageText text;
    text.caption = CaptionOf(decoded, pageName, html);
    AppendFolded(decoded, html, text.folded);
    return text;
}

// An HTML page's character references are text the reader sees decoded.
bool IsHtmlPageName(BytesView pageName) {
    const std::size_t dot = pageName.rfind('.');
    return dot != BytesView::npos && pageName.substr(dot) != ".TXT";
}

PageReading ReadPageForQuery(BytesView payload, BytesView pageName,
                             const std::vector<std::string> &terms, const std::atomic<bool> *stop) {
    PageReading reading;
    const bool html = IsHtmlPageName(pageName);
    if (payload.empty()) {
        reading.text = ReadPageText({}, pageName);
        reading.found = HasEveryTerm(reading.text.folded, terms);
        reading.complete = true;
        return reading;
    }
    InflateStream stream(payload);
    std::string content;
    std::optional<Utf8PageScan> scan; // only for pages read in UTF-8
    bool atEnd = false;
    try {
        while (!atEnd) {
            if (stop && stop->load(std::memory_order_relaxed)) {
                reading.stopped = true;
                return reading;
            }
            const std::size_t before = content.size();
            const std::size_t want = std::min(kPiece, kSearchedPageLimit - before);
            content.resize(before + want);
            const std::size_t got = stream.Read(&content[before], want);
            content.resize(before + got);
            atEnd = got < want || stream.AtEnd() || content.size() >= kSearchedPageLimit;
            if (before == 0) {
                // The first piece holds every place a declaration may be.
                const std::string declared =
                    html ? DeclaredCharset(content) : platform::BomCharset(content);
                if (declared == "UTF-8") {
                    if (platform::BomCharset(content) == "UTF-8")
                        content.erase(0, 3);
                    scan.emplace(terms, html);
                }
            }
            if (scan)
                scan->Advance(content, atEnd);
        }
    } catch (const DecompressionError &e) {
        if (!scan || !scan->settled())
            throw SearchError("cannot decompress page block " + std::string(pageName) + ": " +
                              e.what());
    }
    if (!scan) {
        reading.text = ReadPageText(content, pageName);
        reading.found = HasEveryTerm(reading.text.folded, terms);
        reading.complete = true;
        return reading;
    }
    reading.found = scan->found();
    reading.complete = atEnd;
    reading.text.caption = CaptionOf(content, pageName, html);
    reading.text.folded = std::move(scan->text());
    return reading;
}

} // namespace ebook::reader
