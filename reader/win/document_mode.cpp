#include "reader/win/document_mode.h"

#include <windows.h>

namespace ebook::reader {
namespace {

constexpr wchar_t kFeatureKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The DWORD value of `name`, or nothing when there is none (or another kind).
bool ReadValue(HKEY key, const std::wstring &name, DWORD &value) {
    DWORD kind = 0;
    DWORD size = sizeof value;
    return RegQueryValueExW(key, name.c_str(), nullptr, &kind, reinterpret_cast<BYTE *>(&value),
                            &size) == ERROR_SUCCESS &&
           kind == REG_DWORD && size == sizeof value;
}

bool ValueExists(HKEY key, const std::wstring &name) {
    return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

} // namespace

DocumentMode::DocumentMode(std::wstring programName) : programName_(std::move(programName)) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    if (!ValueExists(key, programName_)) {
        const DWORD value = kValue;
        wrote_ =
            RegSetValueExW(key, programName_.c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE *>(&value), sizeof value) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
}

DocumentMode::~DocumentMode() {
    HKEY key = nullptr;
    if (!wrote_ || RegOpenKeyExW(HKEY_CURRENT_USER, kFeatureKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                 &key) != ERROR_SUCCESS)
        return;
    // A reader of the same name started meanwhile keeps its mode: the
    // control reads the value once, when the process first makes it.
    DWORD value = 0;
    if (ReadValue(key, programName_, value) && value == kValue)
        RegDeleteValueW(key, programName_.c_str());
    RegCloseKey(key);
}

} // namespace ebook::reader
