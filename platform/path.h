#pragma once
// The path type of the layers below the windows. On POSIX it is
// std::filesystem::path itself. On Windows it is a small class over the
// UTF-16 name: MinGW's std::filesystem::path converts through the locale
// facets, and with them and the streams it drags along it would make up
// most of the shipped reader's size. Narrow texts are UTF-8 on both.
#include <filesystem>
#include <string>
#include <string_view>

#ifndef _WIN32

namespace ebook::platform {

using Path = std::filesystem::path;

// The path named by UTF-8 text.
inline Path Utf8Path(std::string_view utf8) {
    return std::filesystem::u8path(utf8);
}

} // namespace ebook::platform

#else

namespace ebook::platform {

// "\" and "/" both separate. A root is a drive ("C:\"), a share
// ("\\server\share\") or a separator alone.
class Path {
  public:
    using value_type = wchar_t;
    using string_type = std::wstring;

    Path() = default;
    Path(std::wstring native) : native_(std::move(native)) {}
    Path(const wchar_t *native) : native_(native) {}
    Path(const std::string &utf8);
    Path(const char *utf8) : Path(std::string(utf8)) {}
    // Tests hand the standard library's paths in and take them back out; the
    // reader itself never names one, so none of their code links into it.
    Path(const std::filesystem::path &path) : native_(path.native()) {}
    operator std::filesystem::path() const { return std::filesystem::path(native_); }

    const std::wstring &native() const { return native_; }
    const wchar_t *c_str() const { return native_.c_str(); }
    std::wstring wstring() const { return native_; }
    std::string string() const { return u8string(); }
    std::string u8string() const;
    // With "/" separators, as addresses take them.
    std::string generic_u8string() const;
    std::string generic_string() const { return generic_u8string(); }
    bool empty() const { return native_.empty(); }

    // "C:\a\b.htm": "C:\a", "b.htm". A root is its own parent and has no
    // file name; a name ending in a separator has an empty file name.
    Path parent_path() const;
    bool has_parent_path() const { return !parent_path().empty(); }
    // "C:\", "\\server\share\", "\" or empty.
    Path root_path() const { return Path(native_.substr(0, RootLength())); }
    Path filename() const;
    // A drive followed by a separator ("C:\"), or a share.
    bool is_absolute() const;

    // Appends with one separator between; an absolute or rooted `name`
    // replaces the path (a rooted one keeps the drive).
    Path &operator/=(const Path &name);
    friend Path operator/(Path path, const Path &name) { return path /= name; }

    friend bool operator==(const Path &a, const Path &b) { return a.native_ == b.native_; }
    friend bool operator!=(const Path &a, const Path &b) { return a.native_ != b.native_; }
    friend bool operator<(const Path &a, const Path &b) { return a.native_ < b.native_; }
    friend bool operator==(const Path &a, const std::filesystem::path &b) {
        return a.native_ == b.native();
    }
    friend bool operator==(const std::filesystem::path &a, const Path &b) { return b == a; }

  private:
    // Length of the root: "C:", "C:\", "\\server\share\", "\" or nothing.
    std::size_t RootLength() const;
    std::wstring native_;
};

Path Utf8Path(std::string_view utf8);

// The full name ("C:\\books\\a.htm"), relative names taken from the current
// folder, "." and ".." steps resolved; empty when the system cannot make it.
std::wstring FullName(const Path &path);

// The full name with the "\\?\" prefix ("\\?\UNC\" for a share), which lifts the
// 260-character limit of the file calls; relative names are taken from the
// current folder. A name the system cannot make full is returned as it is.
std::wstring ExtendedName(const Path &path);

} // namespace ebook::platform

#endif
