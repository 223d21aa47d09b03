/*
 * Turns a LinkReport into its outputs: the terminal's problem lines and summary, the per-kind
 * counts, the compile page's captions and a JSON document. A table maps each FindingKind to a JSON
 * key, terminal words and a caption, and the public lookups all go through Texts. IsProblem splits
 * findings into problems and listed-only kinds; that split drives problems(), the grouping, the
 * count line and the JSON "problem" flag. ProblemGroups folds some findings into shared lines, and
 * ProblemLines only drops the kinds from its result.
 */
#include "compiler/core/link_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace ebook::compiler {

namespace {

struct KindTexts {
    FindingKind kind;
    const char *key;
    const char *text;
    const char *caption;
};

// One row per FindingKind; Texts searches it in order, so a kind given no row here would get the
// first row's texts.
constexpr KindTexts kKinds[] = {
    {FindingKind::MissingFile, "missing-file", "missing file", "文件不存在"},
    {FindingKind::UncheckedFile, "unchecked-file", "file not checked in the file list",
     "文件未选中"},
    {FindingKind::UnlistedFile, "unlisted-file", "file not in the file list", "文件不在列表中"},
    {FindingKind::OutsideBook, "outside-book", "path outside the book", "书外路径"},
    {FindingKind::BadCommand, "bad-command", "bad command link", "命令链接有误"},
    {FindingKind::MissingAnchor, "missing-anchor", "missing fragment target", "锚点不存在"},
    {FindingKind::MissingTocPage, "missing-toc-page", "entry page missing", "入口页面缺失"},
    {FindingKind::UnreachedPage, "unreached-page", "unreached page", "孤立页面"},
    {FindingKind::NameClash, "name-clash", "file name folds onto another", "文件名冲突"},
    {FindingKind::Ie11Unsupported, "ie11-unsupported", "script or style IE11 cannot run",
     "IE11 不支持的脚本或样式"},
    {FindingKind::ScriptFragment, "script-fragment", "fragment left to the page's script",
     "由页面脚本处理的锚点"},
    {FindingKind::External, "external", "external address", "外部地址"},
};

const KindTexts &Texts(FindingKind kind) {
    for (const KindTexts &k : kKinds)
        if (k.kind == kind)
            return k;
    // Reached only for a kind without a row; it falls back to the missing-file texts.
    return kKinds[0];
}

// 12345 -> "12,345".
std::string Count(int n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right, so the positions still to be used are not shifted: for 1234567
    // (size 7), at 4 gives "1234,567", then at 1 gives "1,234,567"; for 123, at starts at 0 and
    // nothing is inserted.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string Plural(int n, const char *one, const char *many) {
    return Count(n) + " " + (n == 1 ? one : many);
}

// Escapes only quotes, backslashes and control bytes below 0x20; bytes from 0x80 up pass
// unchanged, so UTF-8 text is copied byte for byte.
void JsonString(std::string &out, const std::string &text) {
    out.push_back('"');
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

} // namespace

int LinkReport::problems() const {
    int n = 0;
    for (const Finding &f : findings)
        n += IsProblem(f.kind) ? 1 : 0;
    return n;
}

// External addresses and script-handled fragments are still listed, but they are never counted or
// flagged as problems.
bool IsProblem(FindingKind kind) {
    return kind != FindingKind::External && kind != FindingKind::ScriptFragment;
}

const char *KindKey(FindingKind kind) {
    return Texts(kind).key;
}
const char *KindText(FindingKind kind) {
    return Texts(kind).text;
}
const char *KindCaption(FindingKind kind) {
    return Texts(kind).caption;
}

std::string ProblemLine(const Finding &f) {
    // An empty page marks a TOC finding; a line of 0 means no line, so no ":0" is written.
    std::string line = f.page.empty() ? std::string("(table of contents)") : f.page;
    if (f.line > 0)
        line += ":" + std::to_string(f.line);
    line += std::string(": ") + KindText(f.kind);
    if (!f.address.empty())
        line += ": " + f.address;
    if (!f.detail.empty())
        line += " (" + f.detail + ")";
    return line;
}

std::vector<GroupedProblem> ProblemGroups(const LinkReport &r) {
    struct Group {
        const Finding *first;
        int more = 0;
        std::set<std::string> pages;
    };
    std::vector<Group> groups;
    std::map<std::pair<FindingKind, std::string>, std::size_t> groupOf;
    for (const Finding &f : r.findings) {
        if (!IsProblem(f.kind))
            continue;
        // Only these four kinds are merged, keyed by kind and detail, so one missing target cited
        // many times yields one line; every other problem keeps its own line.
        const bool shared =
            f.kind == FindingKind::MissingFile || f.kind == FindingKind::UncheckedFile ||
            f.kind == FindingKind::UnlistedFile || f.kind == FindingKind::MissingAnchor;
        if (shared) {
            const auto [at, added] =
                groupOf.emplace(std::make_pair(f.kind, f.detail), groups.size());
            if (!added) {
                Group &g = groups[at->second];
                ++g.more;
                g.pages.insert(f.page);
                continue;
            }
        }
        // The group keeps a pointer to its first finding in r.findings, so r must stay unchanged
        // until the lines below are built.
        groups.push_back({&f, 0, {f.page}});
    }
    // By cause: one kind after the other, each in page order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group &a, const Group &b) { return a.first->kind < b.first->kind; });
    std::vector<GroupedProblem> lines;
    for (const Group &g : groups) {
        std::string line = ProblemLine(*g.first);
        // more counts only the later findings, so one is added back. The example above gives "[3
        // addresses on 2 pages in all]".
        if (g.more > 0)
            line += " [" + Plural(g.more + 1, "address", "addresses") + " on " +
                    Plural(static_cast<int>(g.pages.size()), "page", "pages") + " in all]";
        lines.push_back({g.first->kind, std::move(line)});
    }
    return lines;
}

std::vector<std::string> ProblemLines(const LinkReport &r) {
    std::vector<std::string> lines;
    for (GroupedProblem &g : ProblemGroups(r))
        lines.push_back(std::move(g.text));
    return lines;
}

// The std::map orders the kinds as FindingKind declares them and holds only kinds that occur;
// every finding is counted, not only problems.
std::vector<std::pair<FindingKind, int>> KindCounts(const LinkReport &r) {
    std::map<FindingKind, int> counts;
    for (const Finding &f : r.findings)
        ++counts[f.kind];
    return {counts.begin(), counts.end()};
}

std::string KindCountsLine(const LinkReport &r) {
    std::string problems, others;
    for (const auto &[kind, count] : KindCounts(r)) {
        std::string &list = IsProblem(kind) ? problems : others;
        // Problem and listed-only kinds go to separate lists, each in enum order, and are joined
        // with ", ".
        list += (list.empty() ? "" : ", ") + std::string(KindText(kind)) + " " + Count(count);
    }
    std::string line = "by kind: " + (problems.empty() ? std::string("no problems") : problems);
    if (!others.empty())
        line += "; not problems: " + others;
    return line;
}

std::string SummaryLine(const LinkReport &r) {
    const int problems = r.problems();
    std::string line =
        "link check: " + Plural(r.pages, "page or style sheet", "pages and style sheets") + ", " +
        Plural(r.addresses, "address", "addresses") + ": " +
        (problems == 0 ? std::string("no problems") : Plural(problems, "problem", "problems"));
    if (r.external > 0)
        line +=
            "; " + Plural(r.external, "external address", "external addresses") + " not checked";
    // The report has no field for script fragments, so they are counted here; external addresses
    // use r.external instead.
    int scripted = 0;
    for (const Finding &f : r.findings)
        scripted += f.kind == FindingKind::ScriptFragment ? 1 : 0;
    if (scripted > 0)
        line += "; " + Plural(scripted, "fragment", "fragments") + " left to page scripts";
    if (!r.complete)
        line += " (stopped before the end)";
    return line;
}

// The JSON is written by hand with two-space indentation; every string goes through JsonString,
// and "line" is 0 when a finding has none.
std::string ReportJson(const LinkReport &r) {
    std::string out = "{\n";
    out += "  \"pages\": " + std::to_string(r.pages) + ",\n";
    out += "  \"addresses\": " + std::to_string(r.addresses) + ",\n";
    out += "  \"commands\": " + std::to_string(r.commands) + ",\n";
    out += "  \"external\": " + std::to_string(r.external) + ",\n";
    out += "  \"problems\": " + std::to_string(r.problems()) + ",\n";
    out += std::string("  \"complete\": ") + (r.complete ? "true" : "false") + ",\n";
    out += "  \"findings\": [";
    for (std::size_t i = 0; i < r.findings.size(); ++i) {
        const Finding &f = r.findings[i];
        out += i ? ",\n    {" : "\n    {";
        out += "\"kind\": ";
        JsonString(out, KindKey(f.kind));
        out += ", \"problem\": ";
        out += IsProblem(f.kind) ? "true" : "false";
        out += ", \"page\": ";
        JsonString(out, f.page);
        out += ", \"line\": " + std::to_string(f.line) + ", \"address\": ";
        JsonString(out, f.address);
        out += ", \"detail\": ";
        JsonString(out, f.detail);
        out += "}";
    }
    // The closing differs so an empty list prints as "[]" while a filled one ends on its own line.
    out += r.findings.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

} // namespace ebook::compiler
