#pragma once
// Where the files of a file list lie, seen from the project folder. A project
// file is outside input: its list may name any path on the machine, and a
// build must not pack such files without the author's say.
#include <filesystem>
#include <string>
#include <vector>

namespace ebook::compiler {

// `path` is `folder` or lies below it, by name ("." and ".." resolved, links
// not followed; relative paths taken from the working folder).
bool IsInFolder(const std::filesystem::path &path, const std::filesystem::path &folder);

struct SiteCheck {
    // Entries whose path leads out of the project folder (/etc/hostname,
    // folder/../../x): refused unless the author allows them.
    std::vector<std::string> outside;
    // Entries inside the folder by name whose symbolic links lead out of it:
    // built as before, and listed in the build's warnings.
    std::vector<std::string> linksLeaving;
};

// Checks each file path against the project folder. Files that do not exist
// are left to the build (it skips them).
SiteCheck CheckSiteFiles(const std::vector<std::string> &files, const std::string &projectDir);

} // namespace ebook::compiler
