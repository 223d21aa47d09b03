#pragma once
// The findings of the link check and the ways they are told: one line per
// problem and a summary for the terminal, captions for the compile page,
// and JSON for scripts.
#include <string>
#include <utility>
#include <vector>

namespace ebook::compiler {

enum class FindingKind {
    MissingFile,     // no file of that name in the project folder
    UncheckedFile,   // the file is in the file list but not checked
    UnlistedFile,    // the file is in the project folder but not in the file list
    OutsideBook,     // a path on the author's machine: no reader has it
    BadCommand,      // a command link the reader cannot run
    MissingAnchor,   // the page exists but has no such id or name
    MissingTocPage,  // a TOC entry or the home page names a file the eBook lacks
    UnreachedPage,   // no link, TOC entry or home page leads to the page
    NameClash,       // the name folds onto an earlier file's: the eBook has only that one
    Ie11Unsupported, // a script or style sheet the Windows reader's engine (IE11) cannot run
    ScriptFragment,  // a fragment the target page's script handles (a line range): not a problem
    External,        // a web address: listed, not fetched (not a problem)
};

struct Finding {
    FindingKind kind = FindingKind::MissingFile;
    std::string page;    // the page or style sheet that holds the address ("" for the TOC)
    std::string address; // as written
    int line = 0;        // 0 when there is no line (TOC entries, files)
    std::string detail;  // what exactly is wrong, when the kind does not say it all
};

struct LinkReport {
    std::vector<Finding> findings; // problems by page and line, then external addresses
    int pages = 0;                 // HTML pages and style sheets read
    int addresses = 0;             // addresses found in them
    int commands = 0;              // command links among them
    int external = 0;              // external addresses among them
    bool ran = false;              // a check ran (a build that failed runs none)
    bool complete = true;          // false when the check was stopped

    int problems() const;
};

bool IsProblem(FindingKind kind);
// "missing-file": the JSON value.
const char *KindKey(FindingKind kind);
// "missing file": the terminal's words.
const char *KindText(FindingKind kind);
// The compile page's caption.
const char *KindCaption(FindingKind kind);

// How many findings of each kind there are, in the order of FindingKind,
// kinds without findings left out.
std::vector<std::pair<FindingKind, int>> KindCounts(const LinkReport &report);
// "by kind: missing file 1,449, missing fragment target 8; not problems:
// fragment left to the page's script 82,926, external address 9,085".
std::string KindCountsLine(const LinkReport &report);

// "page:line: missing file: address (detail)".
std::string ProblemLine(const Finding &finding);
// The problems for a terminal, one line each, grouped by kind in the order of
// FindingKind, except that the addresses of one missing file or fragment
// target share a line: the first of them and how many there are ("[1,451
// addresses on 530 pages in all]").
struct GroupedProblem {
    FindingKind kind;
    std::string text;
};
std::vector<GroupedProblem> ProblemGroups(const LinkReport &report);
std::vector<std::string> ProblemLines(const LinkReport &report);
// "link check: 530 pages and style sheets, 81,234 addresses: no problems;
// 1,234 external addresses not checked".
std::string SummaryLine(const LinkReport &report);
// The whole report as a JSON document.
std::string ReportJson(const LinkReport &report);

} // namespace ebook::compiler
