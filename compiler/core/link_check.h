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
#include <memory>
#include <string>
#include <string_view>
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

// The check in steps, so that a build reads each file once: the threads
// that compress the files hand their bytes to Scan, and Finish resolves what
// leads from page to page once every file is scanned. Per page it keeps only
// what that resolution needs (its findings, the pages it leads to, the ids
// it holds and the fragment links it could not settle yet), never the page.
class LinkCheck {
  public:
    // `present`, when given, says per file of the input whether the eBook
    // gets it (a regular file that is checked); otherwise the disk is asked.
    explicit LinkCheck(const LinkCheckInput &input, std::vector<bool> present = {});
    ~LinkCheck();
    LinkCheck(const LinkCheck &) = delete;
    LinkCheck &operator=(const LinkCheck &) = delete;

    // Whether Scan wants the bytes of this file (an index into input.files).
    bool Reads(std::size_t file) const;
    // Scans one file's bytes. Any thread, files in any order, each at most
    // once; the report does not depend on the order.
    void Scan(std::size_t file, std::string_view bytes);
    // The report, once every Scan has returned. Files not scanned count as
    // unread; `complete` false says the check was stopped.
    LinkReport Finish(bool complete = true);

  private:
    class Checker;
    std::unique_ptr<Checker> checker_;
};

// Reads the pages on up to `workers` threads (0: one per core). `pump` runs
// on the calling thread between pages so a window stays live; when it
// answers false the check stops and its report says it is incomplete.
LinkReport CheckLinks(const LinkCheckInput &input, const std::function<bool()> &pump = {},
                      unsigned workers = 0);

} // namespace ebook::compiler
