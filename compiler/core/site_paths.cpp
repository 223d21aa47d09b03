#include "compiler/core/site_paths.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <unordered_map>

namespace ebook::compiler {

namespace fs = std::filesystem;

namespace {

fs::path Normal(const fs::path &p) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(p, ec);
    return (ec ? p : absolute).lexically_normal();
}

// Compares whole components, so /book2 is not inside /book.
bool Below(const fs::path &path, const fs::path &folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end())
            return true; // the trailing "/" of a normalised folder
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

} // namespace

bool IsInFolder(const fs::path &path, const fs::path &folder) {
    return Below(Normal(path), Normal(folder));
}

namespace {

// Where files really are. A file in a folder is where its folder really is,
// unless it is a link itself: each folder is looked up once, and a file
// costs one look at its own entry rather than one per component of its path.
class RealPaths {
  public:
    std::optional<fs::path> Of(const fs::path &path) {
        std::error_code ec;
        // Only a plain absolute path ("a/../b" resolves ".." after links).
        if (!path.is_absolute() || path.lexically_normal() != path || !path.has_filename())
            return Canonical(path);
        const fs::file_status status = fs::symlink_status(path, ec);
        if (ec)
            return std::nullopt; // gone: left to the build
        if (fs::is_symlink(status))
            return Canonical(path);
        const auto [at, added] = folders_.try_emplace(path.parent_path().native());
        if (added)
            at->second = Canonical(path.parent_path());
        if (!at->second)
            return std::nullopt;
        return *at->second / path.filename();
    }

  private:
    static std::optional<fs::path> Canonical(const fs::path &path) {
        std::error_code ec;
        fs::path real = fs::canonical(path, ec);
        return ec ? std::nullopt : std::optional<fs::path>(std::move(real));
    }

    std::unordered_map<fs::path::string_type, std::optional<fs::path>> folders_;
};

} // namespace

SiteCheck CheckSiteFiles(const std::vector<std::string> &files, const std::string &projectDir) {
    SiteCheck check;
    // The texts are UTF-8 (on Windows a path made straight from one would
    // take it for the system's code page).
    const fs::path folder = Normal(fs::u8path(projectDir));
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    RealPaths realPaths;
    for (const std::string &file : files) {
        const fs::path path = fs::u8path(file);
        if (!Below(Normal(path), folder)) {
            check.outside.push_back(file);
            continue;
        }
        if (realFolder.empty())
            continue;
        const std::optional<fs::path> real = realPaths.Of(path);
        if (real && !Below(*real, realFolder))
            check.linksLeaving.push_back(file);
    }
    return check;
}

} // namespace ebook::compiler
