#include "reader/core/book_pages.h"

#include "platform/ascii.h"
#include "reader/core/command_link.h"
#include "reader/core/page_name.h"

#include <algorithm>

namespace ebook::reader {
namespace {

// True when a step of the path below the base would leave it: "." and ".."
// in any spelling the view could still undo, or a "\" separator.
bool LeavesBase(std::string_view below) {
    const std::size_t end = below.find_first_of("?#");
    const std::string path = PercentDecode(below.substr(0, end));
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t stop = path.find_first_of("/\\", start);
        if (stop == std::string::npos)
            stop = path.size();
        const std::string_view step(path.data() + start, stop - start);
        if (step == "." || step == "..")
            return true;
        start = stop + 1;
    }
    return false;
}

} // namespace

std::string_view OriginOf(std::string_view address) {
    const std::size_t marker = address.find("://");
    if (marker == std::string_view::npos)
        return {};
    const std::size_t pathStart = address.find_first_of("/?#", marker + 3);
    return address.substr(0, pathStart == std::string_view::npos ? address.size() : pathStart);
}

std::string FileAddressOfFolder(std::string_view folder) {
    std::string address = folder.compare(0, 2, "//") == 0  ? "file:"
                          : folder.compare(0, 1, "/") == 0 ? "file://"
                                                           : "file:///";
    for (const char c : folder) {
        switch (c) {
        case '%':
            address += "%25";
            break;
        case '#':
            address += "%23";
            break;
        case '?':
            address += "%3F";
            break;
        default:
            address += c;
        }
    }
    return address;
}

namespace {
bool StartsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() &&
           platform::EqualsIgnoringCase(text.substr(0, start.size()), start);
}

bool IsFolderBase(std::string_view baseAddress) {
    return StartsWithIgnoringCase(baseAddress, "file:");
}
} // namespace

std::string FolderFileAddress(std::string_view address, std::string_view baseAddress) {
    if (!IsFolderBase(baseAddress) || !StartsWithIgnoringCase(address, kFolderSitePrefix))
        return std::string(address);
    return std::string(baseAddress) + std::string(address.substr(kFolderSitePrefix.size()));
}

std::string FolderSiteAddress(std::string_view fileAddress, std::string_view baseAddress) {
    if (!IsFolderBase(baseAddress) || fileAddress.substr(0, baseAddress.size()) != baseAddress)
        return {};
    return std::string(kFolderSitePrefix) + std::string(fileAddress.substr(baseAddress.size()));
}

bool IsBookAddress(std::string_view bookAddress, std::string_view baseAddress) {
    const std::string address = FolderFileAddress(bookAddress, baseAddress);
    const std::string_view origin = OriginOf(baseAddress);
    if (origin.empty() || address.size() < baseAddress.size())
        return false;
    if (!platform::EqualsIgnoringCase(address.substr(0, origin.size()), origin))
        return false;
    const std::string_view basePath = baseAddress.substr(origin.size());
    if (address.substr(origin.size(), basePath.size()) != basePath)
        return false;
    return !LeavesBase(address.substr(baseAddress.size()));
}

bool IsBookOrigin(std::string_view origin, std::string_view baseAddress) {
    const std::string_view own = OriginOf(baseAddress);
    if (IsFolderBase(baseAddress) &&
        platform::EqualsIgnoringCase(origin, OriginOf(kFolderSitePrefix)))
        return true;
    return !own.empty() && platform::EqualsIgnoringCase(origin, own);
}

bool IsForeignLocalFile(std::string_view address, std::string_view baseAddress) {
    return address.size() >= 5 && platform::EqualsIgnoringCase(address.substr(0, 5), "file:") &&
           !IsBookAddress(address, baseAddress);
}

namespace {
bool IsHttpAddress(std::string_view address) {
    const std::string_view origin = OriginOf(address);
    const std::size_t colon = origin.find(':');
    const std::string_view scheme = origin.substr(0, colon == std::string_view::npos ? 0 : colon);
    return platform::EqualsIgnoringCase(scheme, "http") ||
           platform::EqualsIgnoringCase(scheme, "https");
}
} // namespace

bool MayOpenInView(std::string_view address, std::string_view baseAddress) {
    return IsBookAddress(address, baseAddress) || IsHttpAddress(address);
}

NewWindowPlace PlaceOfNewWindow(std::string_view address, std::string_view baseAddress) {
    if (ParseCommandAddress(address))
        return NewWindowPlace::Nowhere;
    if (IsBookAddress(address, baseAddress))
        return NewWindowPlace::Reader;
    return IsHttpAddress(address) ? NewWindowPlace::WebBrowser : NewWindowPlace::Nowhere;
}

bool MayRunCommand(const CommandRequest &request, std::string_view baseAddress) {
    switch (request.from) {
    case CommandRequest::From::Reader:
        return true;
    case CommandRequest::From::Document:
        return IsBookAddress(request.document, baseAddress) && request.foreignFramesInside == 0 &&
               std::all_of(request.ancestorOrigins.begin(), request.ancestorOrigins.end(),
                           [&](const std::string &o) { return IsBookOrigin(o, baseAddress); }) &&
               std::all_of(request.hops.begin(), request.hops.end(),
                           [&](const std::string &a) { return IsBookAddress(a, baseAddress); });
    case CommandRequest::From::Unknown:
        break;
    }
    return false;
}

} // namespace ebook::reader
