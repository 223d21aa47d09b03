#include "platform/folder_operation.h"

#include "platform/ascii.h"

#include <algorithm>

// Folder operations through the standard library.
namespace ebook::platform {

namespace fs = std::filesystem;

bool IsLexicallyInside(const fs::path &a, const fs::path &b) {
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty())
            continue; // trailing separator
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

namespace {

bool IsInside(const fs::path &inner, const fs::path &outer) {
    return IsLexicallyInside(fs::weakly_canonical(inner), fs::weakly_canonical(outer));
}

// "name (2)", "name (3)" ... beside `target`, the first one that is free.
fs::path FreeName(const fs::path &target) {
    for (int n = 2;; ++n) {
        fs::path candidate = target;
        candidate += " (" + std::to_string(n) + ")";
        if (!fs::exists(fs::symlink_status(candidate)))
            return candidate;
    }
}

// Where a folder copied or moved to `destination` ends up: into it when it is
// an existing folder, else under that name.
fs::path PlaceFor(const fs::path &source, const fs::path &destination) {
    return fs::is_directory(destination) ? destination / source.filename() : destination;
}

bool CopyFolder(const fs::path &source, const fs::path &target) {
    if (IsInside(target, source))
        return false; // a copy into itself would never end
    fs::copy(source, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks);
    return true;
}

bool MoveFolder(const fs::path &source, const fs::path &target) {
    if (!fs::exists(fs::symlink_status(target))) {
        std::error_code ec;
        fs::rename(source, target, ec);
        if (!ec)
            return true;
    }
    // Another volume, or merging into an existing folder.
    if (!CopyFolder(source, target))
        return false;
    fs::remove_all(source);
    return true;
}

} // namespace

bool ShellFileOperation(const std::string &operation, const fs::path &source,
                        const fs::path &destination, bool renameOnCollision, bool noConfirmation,
                        bool simpleProgress, bool silent) {
    // There are no confirmation or progress dialogs to show or hide here.
    (void)noConfirmation;
    (void)simpleProgress;
    (void)silent;
    try {
        std::error_code ec;
        if (source.empty() || !fs::is_directory(source, ec))
            return false;
        const std::string op = AsciiUpper(operation);
        if (op == "DELETE") {
            fs::remove_all(source);
            return true;
        }
        if (destination.empty())
            return false;
        if (op == "COPY" || op == "MOVE") {
            fs::path target = PlaceFor(source, destination);
            if (renameOnCollision && fs::exists(fs::symlink_status(target)))
                target = FreeName(target);
            return op == "COPY" ? CopyFolder(source, target) : MoveFolder(source, target);
        }
        if (op == "RENAME") {
            fs::path target =
                destination.has_parent_path() ? destination : source.parent_path() / destination;
            if (fs::exists(fs::symlink_status(target))) {
                if (!renameOnCollision)
                    return false;
                target = FreeName(target);
            }
            fs::rename(source, target);
            return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool DeleteFolder(const fs::path &folder) {
    return ShellFileOperation("DELETE", folder, {}, false, true, false, true);
}

} // namespace ebook::platform
