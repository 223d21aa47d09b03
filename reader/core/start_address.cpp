#include "reader/core/start_address.h"

#include "reader/core/last_page.h"

namespace ebook::reader {

std::string StartAddress(const StartInputs &in) {
    if (in.baseAddress.empty())
        return {};
    if (!in.hasData && in.home.empty() && !in.argument)
        return {};
    if (in.argument && !in.argument->empty())
        return in.baseAddress + *in.argument;
    if (in.bookmarkOn && !in.bookmarkAddress.empty()) {
        // Folder mode: a page of an earlier run's (deleted) folder reopens in this one.
        if (in.folderMode) {
            if (const auto page = PageInEarlierTempFolder(in.bookmarkAddress, in.tempFolder))
                return in.baseAddress + *page;
        }
        return in.bookmarkAddress;
    }
    return in.baseAddress + in.home;
}

} // namespace ebook::reader
