#pragma once
// Command line of ebook-compile.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ebook::cli {

struct Options {
    // Project mode: a .qvo file. Folder mode: a folder and its home page.
    std::optional<std::filesystem::path> project;
    std::optional<std::filesystem::path> folder;
    std::string home;
    std::optional<std::string> title;
    // E-ISBN of a --folder build; without it each build makes a new one.
    std::optional<std::string> enumber;
    bool toc = false;
    bool showToc = false;
    bool folderMode = false;
    bool lastPage = false;
    std::optional<std::filesystem::path> output;
    std::optional<std::filesystem::path> reader;
    // --target: Windows (true) or Linux; without it, the project's choice.
    std::optional<bool> windows;
    std::optional<std::filesystem::path> icon;
    // Replace an existing output file that --output does not name.
    bool force = false;
    unsigned jobs = 0; // 0 = one per core
    bool searchIndex = true;
    // Packs file-list entries outside the project folder instead of refusing.
    bool allowOutside = false;
    // Builds even when the scan met folders it could not read.
    bool keepGoing = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    // Link check: without a build; problems as exit status 3; JSON report.
    bool checkOnly = false;
    bool strict = false;
    std::optional<std::filesystem::path> report;
};

// Throws std::invalid_argument with a message for the user.
Options ParseOptions(const std::vector<std::string> &args);

extern const char *const kUsage;
// The one line a wrong command ends with.
extern const char *const kHint;

} // namespace ebook::cli
