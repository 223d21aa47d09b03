#pragma once
// Serves the eBook's pages to the system browser control: a protocol handler
// placed in front of "http" for this process only. Addresses on the
// pseudo-site "http://ebook/" are answered from the file image's blocks;
// every other address goes to the system's own handler.
#include "container/block_index.h"
#include "platform/folder_claim.h"

#include <windows.h>
#include <urlmon.h>

#include <string>

namespace ebook::reader {

// The pseudo-site prefix: a host without dots never names a real machine.
inline constexpr wchar_t kSitePrefix[] = L"http://ebook/";

// The page name of an address on the pseudo-site (escapes decoded, query and
// fragment dropped); false for any other address.
bool PageNameOfSiteAddress(const std::wstring &address, std::string &pageName);

// Files handed to plug-ins and downloads, which want a file rather than a
// stream: written below a claimed temporary folder of their own, made when
// the first is needed and removed with everything in it at the end.
class CacheFiles {
  public:
    CacheFiles() = default;
    ~CacheFiles();
    CacheFiles(const CacheFiles &) = delete;
    CacheFiles &operator=(const CacheFiles &) = delete;
    // Inflates the block into a new file named by a number and the page's
    // extension; its full name, or empty when it cannot be written.
    std::wstring Write(BytesView payload, const std::string &pageName);

  private:
    platform::Path folder_;
    platform::FolderClaim claim_;
    unsigned next_ = 0;
};

// Registers the handler as a temporary namespace handler for "http" while it
// lives. `image` must outlive it.
class ProtocolRegistration {
  public:
    explicit ProtocolRegistration(const BlockIndex &image);
    ~ProtocolRegistration();
    ProtocolRegistration(const ProtocolRegistration &) = delete;
    ProtocolRegistration &operator=(const ProtocolRegistration &) = delete;
    bool registered() const { return registered_; }

  private:
    CacheFiles files_;
    IInternetSession *session_ = nullptr;
    IClassFactory *factory_ = nullptr;
    bool registered_ = false;
};

} // namespace ebook::reader
