#pragma once
// Serves the eBook's pages to the system browser control: a protocol handler
// placed in front of "http" for this process only. Addresses on the
// pseudo-site "http://ebook/" are answered from the file image's blocks;
// every other address goes to the system's own handler.
#include "container/block_index.h"

#include <windows.h>
#include <urlmon.h>

#include <string>

namespace ebook::reader {

// The pseudo-site prefix: a host without dots never names a real machine.
inline constexpr wchar_t kSitePrefix[] = L"http://ebook/";

// The page name of an address on the pseudo-site (escapes decoded, query and
// fragment dropped); false for any other address.
bool PageNameOfSiteAddress(const std::wstring &address, std::string &pageName);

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
    IInternetSession *session_ = nullptr;
    IClassFactory *factory_ = nullptr;
    bool registered_ = false;
};

} // namespace ebook::reader
