#include "platform/user_store.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <vector>

// The store is the registry itself: HKEY_CURRENT_USER\Software\<product>\<key>.
// file() names that key for messages; a `root` (tests) is used as the key
// below HKEY_CURRENT_USER in place of "Software".
namespace ebook::platform {

namespace {

// A key name holds no empty component: "a\\b" or a leading "\" would make the
// system refuse the key, while "\" itself nests keys below the product's own.
bool UsableKeyName(const std::string &key) {
    return !key.empty() && key.front() != '\\' && key.back() != '\\' &&
           key.find("\\\\") == std::string::npos;
}

class Key {
  public:
    Key() = default;
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
    HKEY *out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

} // namespace

UserStore::UserStore(const std::string &product, const Path &root) {
    const std::string base = root.empty() ? "Software" : root.u8string();
    file_ = Path(base + "\\" + product);
}

std::optional<std::string> UserStore::Read(const std::string &key, const std::string &value) const {
    if (!UsableKeyName(key))
        return std::nullopt;
    Key handle;
    const std::wstring path = file_.wstring() + L"\\" + Widen(key);
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, handle.out()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring name = Widen(value);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > (1u << 20))
        return std::nullopt;
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(handle.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE *>(data.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(data.data(), size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return Narrow(text);
}

bool UserStore::Write(const std::string &key, const std::string &value, const std::string &data) {
    if (!UsableKeyName(key))
        return false;
    Key handle;
    const std::wstring path = file_.wstring() + L"\\" + Widen(key);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, handle.out(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = Widen(data);
    return RegSetValueExW(handle.get(), Widen(value).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE *>(text.c_str()),
                          DWORD((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool UserStore::EraseKey(const std::string &key) {
    if (!UsableKeyName(key))
        return true; // no such key can exist
    const std::wstring path = file_.wstring() + L"\\" + Widen(key);
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
        return RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) != ERROR_ACCESS_DENIED;
    return false;
}

} // namespace ebook::platform
