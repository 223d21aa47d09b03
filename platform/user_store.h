#pragma once
// A per-user key/value store standing in for the registry's
// HKEY_CURRENT_USER\Software\<product>\<key>. One INI file per product below
// $XDG_CONFIG_HOME (or ~/.config). No key text can make the store read or
// write outside its folder: key names are encoded into one safe file section.
// Changes from several processes at once are serialised by a lock file
// beside the store ("<product>.ini.lock").
#include "platform/path.h"
#include <optional>
#include <string>

namespace ebook::platform {

// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config. (Only
// the Linux programs ask; on Windows the store is the registry.)
Path UserConfigFolder();

class UserStore {
  public:
    // `product` is e.g. "QUIRVO eBook". `root` overrides the config folder (tests).
    explicit UserStore(const std::string &product, const Path &root = {});

    std::optional<std::string> Read(const std::string &key, const std::string &value) const;
    // Returns false when the store cannot be written.
    bool Write(const std::string &key, const std::string &value, const std::string &data);
    // Erases the key with all its values; true when it is gone afterwards.
    bool EraseKey(const std::string &key);

    const Path &file() const { return file_; }

  private:
    Path file_;
};

} // namespace ebook::platform
