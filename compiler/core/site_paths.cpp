#include "compiler/core/site_paths.h"

#include <algorithm>
#include <system_error>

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

SiteCheck CheckSiteFiles(const std::vector<std::string> &files, const std::string &projectDir) {
    SiteCheck check;
    // The texts are UTF-8 (on Windows a path made straight from one would
    // take it for the system's code page).
    const fs::path folder = Normal(fs::u8path(projectDir));
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    for (const std::string &file : files) {
        const fs::path path = fs::u8path(file);
        if (!Below(Normal(path), folder)) {
            check.outside.push_back(file);
            continue;
        }
        const fs::path real = fs::canonical(path, ec);
        if (!ec && !realFolder.empty() && !Below(real, realFolder))
            check.linksLeaving.push_back(file);
    }
    return check;
}

} // namespace ebook::compiler
