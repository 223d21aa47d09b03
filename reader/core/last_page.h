#pragma once
// The last page shown, kept per user and per eBook between runs.
#include "platform/user_store.h"

#include "platform/path.h"
#include <optional>
#include <string>

namespace ebook::reader {

// Product key of every eBook's store, shared with the compiler's reset.
constexpr const char *kStoreProduct = "QUIRVO eBook";
constexpr const char *kBookmarkValue = "bookmark";
// The zoom of the last page, in whole percent ("125").
constexpr const char *kZoomValue = "zoom";

// Key of one eBook: its trimmed title followed by its number, nothing between.
std::string BookmarkKey(const std::string &trimmedTitle, const std::string &enumber);

class LastPage {
  public:
    // `storeRoot` overrides the per-user configuration folder (tests).
    LastPage(const std::string &trimmedTitle, const std::string &enumber,
             const platform::Path &storeRoot = {});

    // The stored address; empty when the bookmark is off or nothing is stored.
    std::string Read(bool bookmarkOn) const;
    // Stores the address the browser shows; false when the store cannot be
    // written.
    bool Store(const std::string &address);
    // The zoom the last page was shown at, as a factor: 1 when the bookmark
    // is off, nothing is stored, or the stored text is not a percentage from
    // 25 to 500.
    double ReadZoom(bool bookmarkOn) const;
    bool StoreZoom(double factor);

  private:
    platform::UserStore store_;
    std::string key_;
};

// Folder mode: a stored file address inside an earlier run's temporary folder
// (as many nested TMP<n>-<m> folders below the same root as this run's
// folder has) names a page that this run extracted again. Returns that page name ("/"-separated,
// percent escapes decoded, query and fragment kept), or nothing when the address points elsewhere.
// `baseAddress` is this run's folder as a "/"-separated path ending in "/".
std::optional<std::string> PageInEarlierTempFolder(const std::string &storedAddress,
                                                   const std::string &baseAddress);

} // namespace ebook::reader
