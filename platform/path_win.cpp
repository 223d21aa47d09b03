#include "platform/path.h"

#include "platform/ascii.h"
#include "platform/wide_text.h"

#include <windows.h>

#include <algorithm>

namespace ebook::platform {
namespace {

bool IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool IsShare(const std::wstring &text) {
    return text.size() > 2 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2]);
}

// "C:" or "\\server\share" (up to the separator after the share), else 0.
std::size_t RootNameLength(const std::wstring &text) {
    if (text.size() >= 2 && text[1] == L':' && IsAsciiLetter(text[0]))
        return 2;
    if (!IsShare(text))
        return 0;
    std::size_t end = 2;
    for (int part = 0; part < 2 && end < text.size(); ++part) {
        if (part == 1)
            ++end; // the separator between server and share
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
    }
    return end;
}

} // namespace

Path::Path(const std::string &utf8) : native_(Widen(utf8)) {}

Path Utf8Path(std::string_view utf8) {
    return Path(Widen(utf8));
}

std::string Path::u8string() const {
    return Narrow(native_);
}

std::string Path::generic_u8string() const {
    std::string text = Narrow(native_);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::size_t Path::RootLength() const {
    std::size_t length = RootNameLength(native_);
    if (length < native_.size() && IsSeparator(native_[length]))
        ++length;
    return length;
}

bool Path::is_absolute() const {
    const std::size_t name = RootNameLength(native_);
    return IsShare(native_) || (name > 0 && name < native_.size() && IsSeparator(native_[name]));
}

Path Path::filename() const {
    const std::size_t root = RootLength();
    if (native_.size() <= root || IsSeparator(native_.back()))
        return {};
    std::size_t start = native_.size();
    while (start > root && !IsSeparator(native_[start - 1]))
        --start;
    return Path(native_.substr(start));
}

Path Path::parent_path() const {
    const std::size_t root = RootLength();
    if (native_.size() <= root)
        return *this;
    std::size_t end = native_.size();
    while (end > root && !IsSeparator(native_[end - 1]))
        --end; // the file name, if any
    while (end > root && IsSeparator(native_[end - 1]))
        --end;
    return Path(native_.substr(0, end));
}

Path &Path::operator/=(const Path &name) {
    const std::size_t nameRoot = RootNameLength(name.native_);
    const std::size_t ownRoot = RootNameLength(native_);
    if (name.is_absolute() ||
        (nameRoot > 0 && name.native_.compare(0, nameRoot, native_, 0, ownRoot) != 0)) {
        native_ = name.native_;
        return *this;
    }
    const std::wstring rest = name.native_.substr(nameRoot);
    if (!rest.empty() && IsSeparator(rest.front())) {
        native_.resize(ownRoot);
    } else if (!native_.empty() && !IsSeparator(native_.back()) &&
               (native_.size() != ownRoot || IsShare(native_))) {
        native_ += L'\\';
    }
    native_ += rest;
    return *this;
}

std::wstring FullName(const Path &path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    return full;
}

std::wstring ExtendedName(const Path &path) {
    const std::wstring &name = path.native();
    if (name.empty() || name.compare(0, 4, L"\\\\?\\") == 0)
        return name;
    const std::wstring full = FullName(path);
    // Device names ("\\.\COM1") stay as they are.
    if (full.empty() || full.compare(0, 4, L"\\\\.\\") == 0)
        return name;
    if (IsShare(full))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace ebook::platform
