#pragma once
// The link check that runs with every build: every address of every page
// and style sheet packed into the eBook is resolved as the reader resolves it
// and sorted into fine, missing, outside the book, command links, external
// and missing fragment targets; then the pages nothing leads to, the TOC
// entries whose page is missing and the names that fold onto each other.
// For the Windows reader it also names the scripts and style sheets that use
// what that reader's engine (IE11's) cannot run.
#include "compiler/core/link_report.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ebook::compiler {

struct Project;

struct LinkCheckInput {
    struct File {
        std::string page; // relative page path, "/" separators
        std::filesystem::path path;
        bool checked = false; // checked files become blocks
    };
    struct Entry {
        std::string caption;
        std::string page;
    };
    std::filesystem::path root; // the project folder
    std::vector<File> files;    // in file-list order
    std::string homePage;
    std::vector<Entry> toc; // only when the eBook carries its TOC
    bool folderMode = false;
    bool windows = false; // the Windows reader shows the pages
};

// What the build of `project` packs, in the check's terms.
LinkCheckInput LinkCheckInputOf(const Project &project);

// Reads the pages on up to `workers` threads (0: one per core). `pump` runs
// on the calling thread between pages so a window stays live; when it
// answers false the check stops and its report says it is incomplete.
LinkReport CheckLinks(const LinkCheckInput &input, const std::function<bool()> &pump = {},
                      unsigned workers = 0);

} // namespace ebook::compiler
