#include "compiler/core/link_check.h"

#include "compiler/core/anchor_set.h"
#include "compiler/core/css_scan.h"
#include "compiler/core/html_scan.h"
#include "compiler/core/ie11_scan.h"
#include "compiler/core/link_address.h"
#include "compiler/core/project.h"
#include "compiler/core/reader_target.h"
#include "container/block_name.h"
#include "platform/ascii.h"
#include "platform/file_system.h"
#include "platform/worker_pool.h"
#include "reader/core/command_link.h"
#include "reader/core/page_charset.h"
#include "reader/core/page_name.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <optional>
#include <unordered_map>

namespace ebook::compiler {

namespace {

namespace fs = std::filesystem;

enum class FileType { Other, Html, Css, Script };

std::string LowerExtension(const std::string &page) {
    const std::size_t dot = page.rfind('.');
    if (dot == std::string::npos || page.find('/', dot) != std::string::npos)
        return {};
    return platform::AsciiLower(std::string_view(page).substr(dot + 1));
}

FileType TypeOf(const std::string &page) {
    const std::string ext = LowerExtension(page);
    if (ext == "htm" || ext == "html" || ext == "xhtml" || ext == "xht" || ext == "shtml")
        return FileType::Html;
    if (ext == "css")
        return FileType::Css;
    if (ext == "js" || ext == "mjs")
        return FileType::Script;
    return FileType::Other;
}

// Reads the whole file into `bytes` (kept between files, so a thread
// reuses its memory). False when it cannot be read.
bool ReadWhole(const fs::path &file, std::string &bytes) {
    std::string reason;
    return platform::ReadWholeFile(file, bytes, reason) == platform::FileStatus::Ok;
}

// What the reader does with an address that names a local file: book pages
// read their own book only.
constexpr const char *kLocalFileRefused =
    "the reader opens no local file from a page (an OPEN# command link does)";

// A fragment link, settled once the pages it leads through are scanned.
struct FragmentLink {
    std::uint32_t target = 0; // file index
    std::uint32_t place = 0;  // among its page's fragment links
    int line = 0;
    std::string fragment;
    std::string address;
};

// What one page gives the check. Its findings name no page until the
// report is collected: the file index says which.
struct PageResult {
    std::vector<Finding> findings;
    std::vector<std::uint32_t> targets; // HTML pages it leads to, sorted, each once
    // Fragment links that could not be settled when the page was scanned,
    // and the findings of those settled, with their places.
    std::vector<FragmentLink> pending;
    std::vector<std::pair<std::uint32_t, Finding>> fragmentFindings;
    std::uint32_t fragmentLinks = 0;
    AnchorSet anchors;
    // A page whose refresh leads to another page of the book: the reader
    // goes on there, keeping the fragment unless the refresh names one.
    std::size_t redirect = SIZE_MAX;
    bool redirectHasFragment = false;
    bool hasScript = false;
    int addresses = 0;
    int commands = 0;
    int external = 0;
    bool read = false;
};

} // namespace

class LinkCheck::Checker {
  public:
    Checker(const LinkCheckInput &input, const std::vector<bool> &present)
        : in_(input), results_(input.files.size()),
          scanned_(std::make_unique<std::atomic<bool>[]>(input.files.size())) {
        types_.reserve(in_.files.size());
        packed_.assign(in_.files.size(), false);
        for (std::size_t i = 0; i < in_.files.size(); ++i) {
            const LinkCheckInput::File &f = in_.files[i];
            types_.push_back(TypeOf(f.page));
            scanned_[i] = false;
            std::error_code ec;
            const bool isPresent =
                f.checked && (i < present.size() ? static_cast<bool>(present[i])
                                                 : fs::is_regular_file(f.path, ec));
            Bytes name = StoredName(f.page);
            if (isPresent) {
                auto [at, added] = blocks_.emplace(name, i);
                if (added)
                    packed_[i] = true;
                else
                    clashes_.push_back({i, at->second});
            } else if (!f.checked) { // a checked file gone from the disk is simply missing
                listed_.emplace(std::move(name), i);
            }
        }
    }

    bool Reads(std::size_t index) const {
        const FileType type = types_[index];
        if (!packed_[index])
            return false;
        return type == FileType::Html || type == FileType::Css ||
               (type == FileType::Script && in_.windows);
    }

    void Scan(std::size_t index, std::string_view bytes) {
        try {
            if (Reads(index))
                CheckPage(index, bytes);
        } catch (const std::exception &) {
            results_[index] = PageResult{}; // out of memory: the page goes unread
        }
        // What other threads may read of the page is complete.
        scanned_[index].store(true, std::memory_order_release);
    }

    LinkReport Finish(bool complete) {
        finishing_ = true;
        LinkReport report = Collect();
        report.complete = complete;
        return report;
    }

  private:
    // Whether what a page gives the check may be read: its own thread
    // reads it while scanning it, the others once it is scanned, and the
    // report reads every page (unscanned ones give nothing).
    bool Ready(std::size_t page, std::size_t scanning) const {
        return finishing_ || page == scanning || scanned_[page].load(std::memory_order_acquire);
    }

    // The file the eBook serves for a page name, if it has one.
    const std::size_t *Block(const std::string &page) const {
        const auto at = blocks_.find(StoredName(page));
        return at == blocks_.end() ? nullptr : &at->second;
    }

    void CheckPage(std::size_t index, std::string_view bytes) {
        const LinkCheckInput::File &file = in_.files[index];
        const FileType type = types_[index];
        PageResult &r = results_[index];
        Ie11Uses ie11;
        if (type == FileType::Script) { // a script has no addresses
            ScanScriptForIe11(bytes, 1, ie11);
            Ie11Finding(ie11, r);
            return;
        }
        r.read = true;
        BaseAddress base = PageBase(file.page);
        FoundAddresses addresses;
        if (type == FileType::Css) {
            ScanCss(bytes, 1, addresses);
            if (in_.windows)
                ScanStyleForIe11(bytes, 1, ie11);
        } else {
            // Most pages say they are UTF-8: they are read as they are.
            std::string converted;
            if (reader::DeclaredCharset(bytes) != "UTF-8")
                converted = reader::PageTextToUtf8(bytes, /*html=*/true);
            const std::string_view text = converted.empty() ? bytes : converted;
            HtmlScan scan = ScanHtml(text);
            if (in_.windows)
                ScanEmbeddedForIe11(text, scan, ie11);
            if (scan.baseHref)
                base = ResolveBase(*scan.baseHref, base);
            r.hasScript = scan.hasScript;
            if (scan.refresh)
                Redirect(ResolveAddress(*scan.refresh, base), r);
            addresses = std::move(scan.addresses);
            r.anchors = AnchorSet(std::move(scan.anchors));
        }
        r.addresses = static_cast<int>(addresses.size());
        for (FoundAddress &a : addresses)
            CheckAddress(index, type, base, std::move(a), r);
        FoundAddresses().swap(addresses);
        Ie11Finding(ie11, r);
        // Kept until the end: no more than they hold.
        std::sort(r.targets.begin(), r.targets.end());
        r.targets.erase(std::unique(r.targets.begin(), r.targets.end()), r.targets.end());
        r.targets.shrink_to_fit();
        r.findings.shrink_to_fit();
        r.pending.shrink_to_fit();
        r.fragmentFindings.shrink_to_fit();
    }

    // IE11 skips a module script, so what it does is missing there, unless
    // a nomodule script stands in for it.
    static void ScanEmbeddedForIe11(std::string_view page, const HtmlScan &scan, Ie11Uses &uses) {
        for (const HtmlScan::Code &code : scan.code) {
            const std::string_view text = page.substr(code.offset, code.size);
            if (code.language == HtmlScan::Code::Language::Script)
                ScanScriptForIe11(text, code.line, uses);
            else
                ScanStyleForIe11(text, code.line, uses);
        }
        if (!scan.moduleFallback)
            for (int line : scan.moduleScripts)
                uses.Add(Ie11Feature::Module, line);
    }

    // One finding a file, at the first line that needs more than IE11 has.
    static void Ie11Finding(const Ie11Uses &uses, PageResult &r) {
        if (!uses.empty())
            r.findings.push_back(
                {FindingKind::Ie11Unsupported, {}, "", uses.firstLine(), uses.Text()});
    }

    void Redirect(const ResolvedAddress &to, PageResult &r) const {
        if (to.kind != AddressKind::Book)
            return;
        const std::size_t *target = Block(to.page);
        if (target && types_[*target] == FileType::Html) {
            r.redirect = *target;
            r.redirectHasFragment = to.hasFragment && !to.fragment.empty();
        }
    }

    void CheckAddress(std::size_t index, FileType type, const BaseAddress &base, FoundAddress a,
                      PageResult &r) {
        ResolvedAddress to = ResolveAddress(a.address, base);
        // Most addresses are fine: a finding is made only for the others.
        auto report = [&](FindingKind kind, std::string detail) -> Finding & {
            r.findings.push_back({kind, {}, std::move(a.address), a.line, std::move(detail)});
            return r.findings.back();
        };
        switch (to.kind) {
        case AddressKind::Inert:
            return;
        case AddressKind::External:
            ++r.external;
            report(FindingKind::External, {});
            return;
        case AddressKind::Local:
            report(FindingKind::OutsideBook, kLocalFileRefused);
            return;
        case AddressKind::Command: {
            ++r.commands;
            std::string detail;
            if (CommandProblem(a.address, detail))
                report(FindingKind::BadCommand, std::move(detail));
            return;
        }
        case AddressKind::Book:
            break;
        }
        if (to.fromRoot && in_.folderMode) {
            report(FindingKind::OutsideBook,
                   "a path from the root leaves the eBook's folder in folder mode");
            return;
        }
        const std::size_t *target = Block(to.page);
        if (!target) {
            if (type == FileType::Css && to.page.empty())
                return; // url() with nothing in it
            Missing(to, report(FindingKind::MissingFile, {}));
            return;
        }
        if (types_[*target] != FileType::Html)
            return;
        if (*target != index)
            r.targets.push_back(static_cast<std::uint32_t>(*target));
        if (!to.hasFragment || to.fragment.empty())
            return;
        // Most fragment links lead within their page or to a page already
        // scanned: settled now, they need not be kept.
        FragmentLink link{static_cast<std::uint32_t>(*target), r.fragmentLinks++, a.line,
                          std::move(to.fragment), std::move(a.address)};
        bool later = false;
        std::optional<Finding> finding = AnchorProblem(link, {}, index, later);
        if (later)
            r.pending.push_back(std::move(link));
        else if (finding)
            r.fragmentFindings.emplace_back(link.place, std::move(*finding));
    }

    // Sorts an address that names no block.
    void Missing(const ResolvedAddress &to, Finding &f) const {
        const auto listed = listed_.find(StoredName(to.page));
        std::error_code ec;
        if (listed != listed_.end()) {
            f.kind = FindingKind::UncheckedFile;
            f.detail = in_.files[listed->second].page;
        } else if (!to.page.empty() && fs::exists(in_.root / to.page, ec)) {
            f.kind = FindingKind::UnlistedFile;
            f.detail = to.page;
        } else if (to.fromRoot && FromLocalRoot(to.page)) {
            // The reader takes the root as the eBook's own.
            f.kind = FindingKind::OutsideBook;
            f.detail = "the reader looks for " + to.page +
                       " inside the eBook, which has no such file: the link opens an empty page";
        } else {
            f.kind = FindingKind::MissingFile;
            f.detail = to.page;
        }
    }

    // "/home/..." and the like: the first folder exists on this machine.
    static bool FromLocalRoot(const std::string &page) {
        const std::string first = page.substr(0, page.find('/'));
        std::error_code ec;
        return !first.empty() && page.find('/') != std::string::npos &&
               fs::is_directory(fs::path("/") / first, ec);
    }

    static bool CommandProblem(const std::string &address, std::string &detail) {
        const auto link = reader::ParseCommandLink(address);
        if (!link)
            return false;
        switch (link->command) {
        case reader::LinkCommand::Unknown:
            detail = "unknown command \"" + link->commandText +
                     "\"; the reader runs SHOW#, OPEN#, EXIT#, FIND#, TOC1# and PRIN#";
            return true;
        case reader::LinkCommand::Show:
            if (link->argument.empty()) {
                detail = "SHOW# without a message shows an empty box";
                return true;
            }
            return false;
        case reader::LinkCommand::Open:
            if (link->argument.empty()) {
                detail = "OPEN# names nothing to open";
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    bool HasAnchor(std::size_t page, const std::string &fragment) const {
        const AnchorSet &anchors = results_[page].anchors;
        if (anchors.Has(fragment))
            return true;
        const std::string decoded = reader::PercentDecode(fragment);
        if (decoded != fragment && anchors.Has(decoded))
            return true;
        return platform::AsciiUpper(decoded) == "TOP"; // "#top" always scrolls to the top
    }

    // A TOC entry's or the home page's fragment link, and which it is.
    struct EntryLink {
        FragmentLink link;
        std::string entry;
    };

    // Where a TOC entry or the home page leads; reported when it leads nowhere.
    void Entry(const std::string &page, const std::string &entry, std::vector<Finding> &out,
               std::vector<std::size_t> &roots, std::vector<EntryLink> &pending) const {
        ResolvedAddress to = ResolveAddress(page, PageBase(""));
        if (to.kind != AddressKind::Book)
            return;
        if (const std::size_t *target = Block(to.page)) {
            roots.push_back(*target);
            if (to.hasFragment && !to.fragment.empty() && types_[*target] == FileType::Html)
                pending.push_back(
                    {{static_cast<std::uint32_t>(*target), 0, 0, std::move(to.fragment), page},
                     entry});
            return;
        }
        Finding f;
        f.address = page;
        Missing(to, f);
        f.detail = entry + ": " + KindText(f.kind);
        f.kind = FindingKind::MissingTocPage;
        out.push_back(std::move(f));
    }

    // "12" or "12-40": the line ranges of source pages, which their script
    // marks; no id of the page holds the range.
    static bool IsLineRange(const std::string &fragment) {
        const std::size_t dash = fragment.find('-');
        auto digits = [](const std::string &text) {
            return !text.empty() && text.size() <= 9 &&
                   text.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dash == std::string::npos)
            return digits(fragment);
        return digits(fragment.substr(0, dash)) && digits(fragment.substr(dash + 1));
    }

    // The finding of a fragment link whose target lacks the anchor, if it
    // does. Refresh pages are followed as the reader follows them. `later`
    // tells that a page on the way is not scanned yet by the time the page
    // `scanning` is: the link is settled afterwards.
    std::optional<Finding> AnchorProblem(const FragmentLink &p, const std::string &entry,
                                         std::size_t scanning, bool &later) const {
        std::size_t target = p.target;
        std::string via;
        later = false;
        // A few hops: redirect chains are short, and loops must end.
        for (int hop = 0; hop < 8; ++hop) {
            if (!Ready(target, scanning)) {
                later = true;
                return std::nullopt;
            }
            if (HasAnchor(target, p.fragment))
                return std::nullopt;
            const PageResult &t = results_[target];
            if (t.redirect == SIZE_MAX || t.redirect == target)
                break;
            // A refresh naming its own fragment goes there: that address is
            // the refresh page's own, checked with its page.
            if (t.redirectHasFragment)
                return std::nullopt;
            via = in_.files[target].page;
            target = t.redirect;
        }
        if (!Ready(target, scanning)) {
            later = true;
            return std::nullopt;
        }
        const std::string &to = in_.files[target].page;
        if (results_[target].hasScript && IsLineRange(p.fragment))
            return Finding{FindingKind::ScriptFragment,
                           {},
                           p.address,
                           p.line,
                           "line range marked by the script of " + to};
        std::string detail = "no id \"" + p.fragment + "\" in " + to;
        if (!via.empty())
            detail += " (the refresh page " + via + " leads there)";
        if (platform::AsciiUpper(p.fragment.substr(0, 3)) == "DO#")
            detail += "; command links start with \"#DO#\" in capitals";
        if (!entry.empty())
            detail = entry + ": " + detail;
        return Finding{FindingKind::MissingAnchor, {}, p.address, p.line, std::move(detail)};
    }

    // Settles the fragment links left when their pages were scanned; then
    // the ids are no longer needed.
    void SettleFragmentLinks() {
        for (std::size_t i = 0; i < results_.size(); ++i) {
            PageResult &r = results_[i];
            bool later = false;
            for (const FragmentLink &p : r.pending)
                if (auto f = AnchorProblem(p, {}, i, later))
                    r.fragmentFindings.emplace_back(p.place, std::move(*f));
            std::vector<FragmentLink>().swap(r.pending);
        }
        for (PageResult &r : results_)
            r.anchors = AnchorSet{};
    }

    LinkReport Collect() {
        LinkReport report;
        std::vector<Finding> problems;
        std::vector<Finding> external;
        std::vector<std::size_t> roots;
        std::vector<EntryLink> pending;
        if (!in_.homePage.empty())
            Entry(in_.homePage, "home page", problems, roots, pending);
        for (const LinkCheckInput::Entry &e : in_.toc)
            if (!e.page.empty())
                Entry(e.page, "TOC entry \"" + e.caption + "\"", problems, roots, pending);
        bool later = false;
        for (const EntryLink &p : pending)
            if (auto f = AnchorProblem(p.link, p.entry, SIZE_MAX, later))
                (IsProblem(f->kind) ? problems : external).push_back(std::move(*f));
        SettleFragmentLinks();

        const std::vector<bool> reached = Reached(roots);
        // Room for every finding from the start: a big site's report holds
        // hundreds of thousands, and copies of them while the lists grow
        // would be the check's peak.
        std::size_t problemRoom = problems.size() + clashes_.size() + results_.size();
        std::size_t externalRoom = external.size();
        auto count = [&](const Finding &f) { ++(IsProblem(f.kind) ? problemRoom : externalRoom); };
        for (const PageResult &r : results_) {
            for (const Finding &f : r.findings)
                count(f);
            for (const auto &placed : r.fragmentFindings)
                count(placed.second);
        }
        problems.reserve(problemRoom + externalRoom);
        external.reserve(externalRoom);
        for (std::size_t i = 0; i < results_.size(); ++i) {
            PageResult &r = results_[i];
            report.pages += r.read ? 1 : 0;
            report.addresses += r.addresses;
            report.commands += r.commands;
            report.external += r.external;
            // Fragment findings take their place by line among the page's
            // own, in the order their links have in the page.
            std::sort(r.fragmentFindings.begin(), r.fragmentFindings.end(),
                      [](const auto &a, const auto &b) { return a.first < b.first; });
            for (auto &placed : r.fragmentFindings)
                r.findings.push_back(std::move(placed.second));
            std::vector<std::pair<std::uint32_t, Finding>>().swap(r.fragmentFindings);
            for (Finding &f : r.findings)
                f.page = in_.files[i].page;
            std::stable_sort(r.findings.begin(), r.findings.end(),
                             [](const Finding &a, const Finding &b) { return a.line < b.line; });
            for (const auto &[later, earlier] : clashes_)
                if (later == i)
                    problems.push_back({FindingKind::NameClash, in_.files[i].page,
                                        in_.files[earlier].page, 0,
                                        "the eBook holds only " + in_.files[earlier].page});
            // A page that only forwards to another page of the book stands
            // for an old address: nothing has to lead there.
            if (!roots.empty() && r.read && !reached[i] && types_[i] == FileType::Html &&
                r.redirect == SIZE_MAX)
                problems.push_back({FindingKind::UnreachedPage, in_.files[i].page, "", 0,
                                    "no link, TOC entry or home page leads here"});
            for (Finding &f : r.findings)
                (IsProblem(f.kind) ? problems : external).push_back(std::move(f));
            std::vector<Finding>().swap(r.findings);
        }
        report.findings = std::move(problems);
        report.findings.insert(report.findings.end(), std::make_move_iterator(external.begin()),
                               std::make_move_iterator(external.end()));
        return report;
    }

    // Pages reached from the roots by following links between pages.
    std::vector<bool> Reached(const std::vector<std::size_t> &roots) const {
        std::vector<bool> reached(results_.size(), false);
        std::deque<std::size_t> queue(roots.begin(), roots.end());
        for (std::size_t r : roots)
            reached[r] = true;
        while (!queue.empty()) {
            const std::size_t page = queue.front();
            queue.pop_front();
            for (std::size_t t : results_[page].targets)
                if (!reached[t]) {
                    reached[t] = true;
                    queue.push_back(t);
                }
        }
        return reached;
    }

    const LinkCheckInput &in_;
    std::unordered_map<Bytes, std::size_t> blocks_; // folded name -> first packed file
    std::unordered_map<Bytes, std::size_t> listed_; // folded name -> an unchecked file
    std::vector<FileType> types_;                   // parallel to the files
    std::vector<bool> packed_;                      // parallel to the files: the eBook serves it
    std::vector<std::pair<std::size_t, std::size_t>> clashes_; // later, earlier
    std::vector<PageResult> results_;
    std::unique_ptr<std::atomic<bool>[]> scanned_; // parallel to the files
    bool finishing_ = false;
};

LinkCheck::LinkCheck(const LinkCheckInput &input, std::vector<bool> present)
    : checker_(std::make_unique<Checker>(input, present)) {}

LinkCheck::~LinkCheck() = default;

bool LinkCheck::Reads(std::size_t file) const {
    return checker_->Reads(file);
}

void LinkCheck::Scan(std::size_t file, std::string_view bytes) {
    checker_->Scan(file, bytes);
}

LinkReport LinkCheck::Finish(bool complete) {
    return checker_->Finish(complete);
}

LinkCheckInput LinkCheckInputOf(const Project &project) {
    const ProjectRecord &record = project.record;
    LinkCheckInput in;
    in.root = record.vproject_dir;
    in.homePage = record.vproject_homefile;
    in.folderMode = record.pageSource.IsChecked(PageSource::Load_fromFile);
    in.windows = TargetOf(record) == ReaderTarget::Windows;
    project.files.tree().ForEach([&](const TreeNode &node) {
        if (!node.IsFile())
            return;
        const std::string page = RelativePagePath(node.data.FullPath, record.vproject_dir);
        if (!page.empty())
            in.files.push_back(
                {page, fs::u8path(node.data.FullPath), node.checkState == CheckState::Checked});
    });
    if (record.UseTOC) {
        const TocTree toc = project.toc.ConvertTocEditor();
        std::vector<const TocNode *> stack;
        for (auto it = toc.roots.rbegin(); it != toc.roots.rend(); ++it)
            stack.push_back(&*it);
        while (!stack.empty()) {
            const TocNode *node = stack.back();
            stack.pop_back();
            if (node->data) {
                const TocNodeData data = TocNodeData::Unpack(*node->data);
                in.toc.push_back({data.caption, data.page});
            }
            for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
                stack.push_back(&*it);
        }
    }
    return in;
}

LinkReport CheckLinks(const LinkCheckInput &input, const std::function<bool()> &pump,
                      unsigned workers) {
    LinkCheck check(input);
    std::vector<std::size_t> read;
    for (std::size_t i = 0; i < input.files.size(); ++i)
        if (check.Reads(i))
            read.push_back(i);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopped{false};
    auto work = [&](unsigned worker) {
        const bool mainThread = worker == 0;
        // Kept between files, so a thread reuses its memory.
        std::string bytes;
        for (std::size_t k; !stopped && (k = next++) < read.size();) {
            if (ReadWhole(input.files[read[k]].path, bytes))
                check.Scan(read[k], bytes);
            if (mainThread && pump && !pump())
                stopped = true;
        }
    };
    platform::WorkerOptions options;
    options.workers = platform::WorkerCount(workers, read.size());
    platform::RunWorkers(options, work);
    return check.Finish(!stopped);
}

} // namespace ebook::compiler
