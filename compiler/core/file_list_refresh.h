#pragma once
// Scanning the project folder again without losing what the author set in
// the file list: check marks, open folders, the sort and the home page.
#include "compiler/core/file_list_model.h"

#include <string>
#include <vector>

namespace ebook::compiler {

struct ProjectRecord;

struct RefreshOutcome {
    bool complete = true;              // false when the scan was cancelled
    std::vector<std::string> added;    // files new to the list (checked, as a scan checks them)
    std::vector<std::string> vanished; // relative page paths of listed files that are gone
};

// Rescans `folder` (the project folder, or a new place for it) into the
// list. A file keeps its check mark when its path relative to the project
// folder is the one it had; folders stay open, the sort column and
// direction stay, the home page and the table of contents are untouched.
RefreshOutcome RefreshFileList(FileListModel &files, ProjectRecord &record,
                               const std::string &folder, const NodeProgress &progress = {});

} // namespace ebook::compiler
