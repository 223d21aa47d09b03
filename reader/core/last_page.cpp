#include "reader/core/last_page.h"

#include "container/safe_name.h"
#include "reader/core/page_name.h"

#include <algorithm>
#include <cctype>

namespace ebook::reader {
namespace {

constexpr std::string_view kFileScheme = "file://";

// "TMP" followed by digits, "-", digits: the name every run's folder has.
bool IsRunFolderName(std::string_view name) {
    if (name.substr(0, 3) != "TMP")
        return false;
    name.remove_prefix(3);
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

std::string BookmarkKey(const std::string &trimmedTitle, const std::string &enumber) {
    return trimmedTitle + enumber;
}

LastPage::LastPage(const std::string &trimmedTitle, const std::string &enumber,
                   const platform::Path &storeRoot)
    : store_(kStoreProduct, storeRoot), key_(BookmarkKey(trimmedTitle, enumber)) {}

std::string LastPage::Read(bool bookmarkOn) const {
    if (!bookmarkOn)
        return {};
    return store_.Read(key_, kBookmarkValue).value_or(std::string());
}

bool LastPage::Store(const std::string &address) {
    return store_.Write(key_, kBookmarkValue, address);
}

double LastPage::ReadZoom(bool bookmarkOn) const {
    if (!bookmarkOn)
        return 1.0;
    const std::string text = store_.Read(key_, kZoomValue).value_or(std::string());
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 1.0;
    const int percent = std::stoi(text);
    return percent >= 25 && percent <= 500 ? percent / 100.0 : 1.0;
}

bool LastPage::StoreZoom(double factor) {
    return store_.Write(key_, kZoomValue, std::to_string(static_cast<int>(factor * 100 + 0.5)));
}

std::optional<std::string> PageInEarlierTempFolder(const std::string &storedAddress,
                                                   const std::string &baseAddress) {
    if (storedAddress.compare(0, kFileScheme.size(), kFileScheme) != 0)
        return std::nullopt;
    std::string_view rest = std::string_view(storedAddress).substr(kFileScheme.size());
    // A query or fragment stays with the page; only the path is decoded.
    const std::size_t tail = rest.find_first_of("?#");
    const std::string suffix(tail == std::string_view::npos ? "" : rest.substr(tail));
    const std::string path = PercentDecode(std::string(rest.substr(0, tail)));

    // This run's folder ends in one or more run folders ("<root>/TMPa-b/TMPc-d/");
    // an earlier run's folder has as many below the same root.
    std::string_view base = baseAddress; // kept ending in "/"
    std::size_t runFolders = 0;
    for (;;) {
        std::string_view folder = base;
        while (!folder.empty() && folder.back() == '/')
            folder.remove_suffix(1);
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string_view::npos || !IsRunFolderName(folder.substr(slash + 1)))
            break;
        base = folder.substr(0, slash + 1);
        ++runFolders;
    }
    if (runFolders == 0 || path.compare(0, base.size(), base) != 0)
        return std::nullopt;
    std::string_view inRoot = std::string_view(path).substr(base.size());
    for (std::size_t i = 0; i < runFolders; ++i) {
        const std::size_t folderEnd = inRoot.find('/');
        if (folderEnd == std::string_view::npos || !IsRunFolderName(inRoot.substr(0, folderEnd)))
            return std::nullopt;
        inRoot.remove_prefix(folderEnd + 1);
    }
    const std::string page(inRoot);
    if (!IsSafeRelativeName(page))
        return std::nullopt;
    return page + suffix;
}

} // namespace ebook::reader
