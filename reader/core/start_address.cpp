#include "reader/core/start_address.h"

#include "reader/core/book_pages.h"
#include "reader/core/command_link.h"
#include "reader/core/last_page.h"

namespace ebook::reader {
namespace {

// A stored last page is outside input (anything may have written the store,
// and a page from elsewhere may have set the address it holds): it opens
// only as a page of this book or of the web, and never as a command link.
std::optional<std::string> StoredStart(const StartInputs &in) {
    const std::string &stored = in.bookmarkAddress;
    std::string start;
    // Folder mode: a page of an earlier run's (deleted) folder reopens in this one.
    if (in.folderMode)
        if (const auto page = PageInEarlierTempFolder(stored, in.tempFolder))
            start = in.baseAddress + *page;
    if (start.empty() && MayOpenInView(stored, in.baseAddress))
        start = stored;
    if (start.empty() || ParseCommandAddress(stored) || ParseCommandAddress(start))
        return std::nullopt;
    return start;
}

} // namespace

std::string StartAddress(const StartInputs &in) {
    if (in.baseAddress.empty())
        return {};
    if (!in.hasData && in.home.empty() && !in.argument)
        return {};
    if (in.argument && !in.argument->empty())
        return in.baseAddress + *in.argument;
    if (in.bookmarkOn && !in.bookmarkAddress.empty())
        if (const auto start = StoredStart(in))
            return *start;
    return in.baseAddress + in.home;
}

} // namespace ebook::reader
