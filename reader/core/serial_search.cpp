#include "reader/core/page_search.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "platform/ascii.h"

#include <unordered_set>

namespace ebook::reader {
namespace {

constexpr std::size_t kScanTail = 10; // the scan stops this many bytes before the end

} // namespace

SearchOutcome SerialSearch(BytesView image, const SearchQuery &query) {
    SearchOutcome outcome;
    if (query.empty() || image.size() <= kScanTail)
        return outcome;
    std::unordered_set<std::string> listed;
    const std::size_t scanEnd = image.size() - kScanTail;
    bool first = true;
    for (std::size_t at = image.find(kStartMarker); at != BytesView::npos && at < scanEnd;
         at = image.find(kStartMarker, at + 1)) {
        if (first) {
            first = false;
            continue;
        }
        const std::size_t nameStart = at + kStartMarker.size();
        const std::size_t separator = image.find(kBlockSeparator, nameStart);
        if (separator == BytesView::npos)
            continue;
        const BytesView stored =
            platform::TrimBlanks(image.substr(nameStart, separator - nameStart));
        if (!IsSearchablePage(stored))
            continue;
        std::string pageName = UnescapeStoredName(stored);
        if (!listed.insert(pageName).second)
            continue;
        try {
            // The first block of that name, searched from here on: every
            // earlier marker has been seen, so none of them carries this name.
            const BytesView payload = FindRawPayloadView(image.substr(at), pageName);
            const PageReading reading = ReadPageForQuery(payload, pageName, query.terms());
            SearchHit hit;
            if (reading.found && MatchPage(reading.text, pageName, query, hit))
                outcome.hits.push_back(std::move(hit));
        } catch (const SearchError &e) {
            outcome.error = e.what();
            break;
        }
    }
    RankHits(outcome.hits);
    return outcome;
}

} // namespace ebook::reader
