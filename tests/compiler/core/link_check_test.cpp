// The link check: a small site with one address of each kind, checked against
// the findings it must give; the pieces below it (address resolution, the
// tokenizers) on the cases that trip simpler readers.
#include "compiler/core/css_scan.h"
#include "compiler/core/html_scan.h"
#include "compiler/core/link_address.h"
#include "compiler/core/link_check.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "tests/support/fixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <tuple>

namespace ebook::compiler {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using ::testing::UnorderedElementsAreArray;

using Row = std::tuple<FindingKind, std::string, std::string, int>; // kind, page, address, line

// Flattens findings to (kind, page, address, line), leaving out the detail text so whole reports
// can be compared regardless of order.
std::vector<Row> Rows(const LinkReport &report) {
    std::vector<Row> rows;
    for (const Finding &f : report.findings)
        rows.emplace_back(f.kind, f.page, f.address, f.line);
    return rows;
}

// index.html, one address per line; the comment says what each must give.
const char *const kIndex = R"(<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="css/site.css">
<link rel="canonical" href="file:///elsewhere/index.html">
<style>/* url(nothing.png) */ body { background: url("img/b%C3%A4ume.png") }</style>
</head><body>
<a href="Kapitel/%C3%9Cber%20uns.html?lang=de#team">fine: escapes, query, fragment</a>
<img src="img/bäume.png" srcset="img/bäume.png 1x, img/gone.png 2x">
<a href="draft.html">unchecked</a>
<a href="C:\Users\me\pic.png">outside</a>
<a href="#DO#FIND#">fine</a> <a href=#DO#SHOWX>unknown command</a>
<a href="#DO#SHOW#">empty message</a>
<a href="https://example.org/">external</a>
<a href="kapitel/Über uns.html#nowhere">missing anchor</a>
<!-- <a href="commented.html"> -->
<script>var s = "<a href='inscript.html'>";</script>
<a href="#top">fine</a> <a href="sub/base.html">fine</a> <a href="gbk.html">fine</a>
<meta http-equiv="refresh" content="30; URL='index.html'">
<a href="/usr/share/elsewhere.png">outside</a>
<a href="#do#find#">missing anchor</a>
<a href=".notes/todo.html">unlisted</a>
<textarea><a href="intextarea.html"></textarea>
<a href="IMG/LOGO.PNG" href="duplicate.html">fine</a>
<a href="&#x67;bk.html?x=1&amp;y=2">fine</a>
)";

class LinkCheckSite : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteSite(
            temp.path(),
            {
                {"index.html", kIndex},
                {"kapitel/Über uns.html", "<h2 id=team>Team</h2><a href='../index.html'>back</a>"},
                {"sub/base.html", "<base href='../kapitel/'><a href='Über uns.html'>"
                                  "</a><img src='../img/bäume.png'>"},
                // 图 in GB2312 is CD BC.
                {"gbk.html", "<meta charset=gb2312><img src=\"\xCD\xBC.png\">"},
                {"图.png", "png"},
                {"css/site.css", "@import 'print.css';\n/* url(a.png) */\n"
                                 "p { background: url( '../img/b\\e4 ume.png' ) }\n"
                                 "q { background: url(../img/lost.png) }\n"},
                {"css/print.css", ""},
                {"img/bäume.png", "png"},
                {"img/logo.png", "png"},
                {"img/LOGO.png", "png"},
                {"orphan.html", "<a href=index.html>home</a>"},
                {"draft.html", ""},
                {".notes/todo.html", ""},
            });
        // The third field marks a file as checked for the build; the root, home page and table of
        // contents follow.
        for (const char *page : {"index.html", "kapitel/Über uns.html", "sub/base.html", "gbk.html",
                                 "图.png", "css/site.css", "css/print.css", "img/bäume.png",
                                 "img/logo.png", "img/LOGO.png", "orphan.html"})
            input.files.push_back({page, temp / page, true});
        input.files.push_back({"draft.html", temp / "draft.html", false});
        input.root = temp.path();
        input.homePage = "index.html";
        input.toc = {
            {"Start", "index.html"}, {"Team", "kapitel/Über uns.html#team"}, {"Gone", "gone.html"}};
    }

    TempFolder temp;
    LinkCheckInput input;
};

// Lines count kIndex from its DOCTYPE line as 1. Addresses not reported include the canonical
// link, the commented and script-held anchors, the textarea text, the second href of a tag, the
// escaped and percent-encoded names, and the CSS escape for ä. problems() counts all 14 rows
// except the external one, giving 13. commands counts the valid #DO#FIND# and the two bad
// commands, while the lower-case #do#find# is taken as a fragment.
TEST_F(LinkCheckSite, FindsEachKindOfProblemAndPassesEachKindOfFineAddress) {
    const LinkReport report = CheckLinks(input);
    using K = FindingKind;
    const std::vector<Row> expected = {
        {K::MissingTocPage, "", "gone.html", 0},
        {K::MissingFile, "index.html", "img/gone.png", 7},
        {K::UncheckedFile, "index.html", "draft.html", 8},
        {K::OutsideBook, "index.html", "C:\\Users\\me\\pic.png", 9},
        {K::BadCommand, "index.html", "#DO#SHOWX", 10},
        {K::BadCommand, "index.html", "#DO#SHOW#", 11},
        {K::External, "index.html", "https://example.org/", 12},
        {K::MissingAnchor, "index.html", "kapitel/Über uns.html#nowhere", 13},
        {K::OutsideBook, "index.html", "/usr/share/elsewhere.png", 18},
        {K::MissingAnchor, "index.html", "#do#find#", 19},
        {K::UnlistedFile, "index.html", ".notes/todo.html", 20},
        {K::MissingFile, "css/site.css", "../img/lost.png", 4},
        {K::NameClash, "img/LOGO.png", "img/logo.png", 0},
        {K::UnreachedPage, "orphan.html", "", 0},
    };
    EXPECT_THAT(Rows(report), UnorderedElementsAreArray(expected));
    EXPECT_EQ(report.problems(), 13);
    EXPECT_EQ(report.external, 1);
    EXPECT_EQ(report.commands, 3);
    EXPECT_EQ(report.pages, 7) << "five pages and two style sheets";
    EXPECT_TRUE(report.complete);
}

// The wording says what the reader does: a path from the root is looked for
// inside the eBook, a local file is not opened at all.
TEST_F(LinkCheckSite, OutsideAddressesSayWhatTheReaderDoes) {
    // Collects the detail text of each outside address.
    std::map<std::string, std::string> details;
    for (const Finding &f : CheckLinks(input).findings)
        if (f.kind == FindingKind::OutsideBook)
            details[f.address] = f.detail;
    EXPECT_EQ(details["/usr/share/elsewhere.png"],
              "the reader looks for usr/share/elsewhere.png inside the eBook, which has no such "
              "file: the link opens an empty page");
    EXPECT_NE(details["C:\\Users\\me\\pic.png"].find("opens no local file"), std::string::npos);
}

TEST_F(LinkCheckSite, FolderModeSendsPathsFromTheRootOutOfTheBook) {
    test::WriteFile(temp / "index.html", "<img src='/img/logo.png'>");
    input.folderMode = true;
    const LinkReport report = CheckLinks(input);
    EXPECT_THAT(report.findings,
                ::testing::Contains(::testing::Field(&Finding::kind, FindingKind::OutsideBook)));
    input.folderMode = false;
    for (const Finding &f : CheckLinks(input).findings)
        EXPECT_NE(f.address, "/img/logo.png") << "served from the book's root in memory mode";
}

// With both spellings removed, the upper-case address that passed before now names a missing file.
TEST_F(LinkCheckSite, ACheckedFileGoneFromTheDiskIsMissing) {
    fs::remove(temp / "img/logo.png");
    fs::remove(temp / "img/LOGO.png");
    bool found = false;
    for (const Finding &f : CheckLinks(input).findings)
        if (f.address == "IMG/LOGO.PNG") {
            EXPECT_EQ(f.kind, FindingKind::MissingFile);
            found = true;
        }
    EXPECT_TRUE(found);
}

// A stop callback that refuses at once, on one thread, must give an incomplete report covering
// fewer than the seven scanned files.
TEST_F(LinkCheckSite, StopsWhenAskedAndSaysSo) {
    const LinkReport report = CheckLinks(
        input, [] { return false; }, 1);
    EXPECT_FALSE(report.complete);
    EXPECT_LT(report.pages, 7);
}

// A build scans each file's bytes on the thread that compresses it, in
// whatever order the threads take them, and settles a fragment link as soon
// as the pages it leads through are scanned: the report is the same in any
// order, and on any number of threads.
void ExpectTheSameReportInAnyOrder(const LinkCheckInput &input) {
    // The reference comes from a one-thread run and must match a four-thread run. Then 24 rounds
    // drive LinkCheck by hand: Reads(i) says whether file i is scanned, Scan gets its bytes, and
    // Finish gives the report. Round 0 uses list order, round 1 the reverse, and later rounds
    // shuffle with the fixed seed 11, so failures repeat.
    const std::string expected = ReportJson(CheckLinks(input, {}, 1));
    EXPECT_EQ(ReportJson(CheckLinks(input, {}, 4)), expected);
    std::vector<std::size_t> order(input.files.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(11);
    for (int round = 0; round < 24; ++round) {
        LinkCheck check(input);
        for (std::size_t i : order)
            if (check.Reads(i))
                check.Scan(i, test::ReadFile(input.files[i].path));
        EXPECT_EQ(ReportJson(check.Finish()), expected) << "round " << round;
        if (round == 0)
            std::reverse(order.begin(), order.end());
        else
            std::shuffle(order.begin(), order.end(), random);
    }
}

TEST_F(LinkCheckSite, ScannedInAnyOrderTheReportIsTheSame) {
    ExpectTheSameReportInAnyOrder(input);
    // The Windows flag adds the IE11 scan, whose findings must be order-independent too.
    input.windows = true;
    ExpectTheSameReportInAnyOrder(input);
}

// Refresh pages, line ranges, fragments within a page and loops.
std::vector<std::pair<std::string, Bytes>> FragmentSite() {
    // Each page tests one fragment rule: refresh chains, a one-hop loop, a line-range link into a
    // page with and without a script, and links within one page. moved.html refreshes but has no
    // link to it.
    return {
        {"index.html", "<a href='old.html#sec'>1</a>\n"
                       "<a href='old.html#gone'>2</a>\n"
                       "<a href='src/lib.rs.html#10-20'>3</a>\n"
                       "<a href='src/lib.rs.html#12'>4</a>\n"
                       "<a href='plain.html#10-20'>5</a>\n"
                       "<a href='loop1.html#x'>6</a>\n"
                       "<a href='named.html#whatever'>7</a>\n"
                       "<a href='twice.html#sec'>8</a>\n"},
        {"old.html", "<meta http-equiv=refresh content='0;URL=new.html'>"},
        {"twice.html", "<meta http-equiv='Refresh' content=\"0; url='old.html'\">"},
        {"named.html", "<meta http-equiv=refresh content='0;URL=new.html#sec'>"},
        {"new.html", "<h2 id=sec>Section</h2><a href=index.html>"},
        {"src/lib.rs.html", "<script>highlight(location.hash)</script><pre><span "
                            "id=1>1</span><span id=12>12</span></pre>"},
        {"plain.html", "<p id=1>no script here</p>"},
        {"loop1.html", "<meta http-equiv=refresh content='0;URL=loop2.html'>"},
        {"loop2.html", "<meta http-equiv=refresh content='0;URL=loop1.html'>"},
        {"moved.html", "<meta http-equiv=refresh content='0;URL=new.html'>"}, // no link: fine
        {"lost.html", "<p>nothing leads here</p>"},
        {"self.html", "<a href='#here'>fine</a><a href='#there'>missing</a><p id=here>"},
    };
}

// Fragments into refresh pages are looked for where the refresh leads, and
// the line ranges a source page's script marks are no missing targets.
TEST(LinkCheckFragments, RefreshPagesAreFollowedAndLineRangesAreTheirOwnKind) {
    // old.html#sec passes because old.html refreshes to new.html, which has id sec, and twice.html
    // passes after two hops. lib.rs.html#12 passes on its id, and named.html#whatever is not
    // reported. The loop1/loop2 loop ends as a missing target. problems() is 6 because the script
    // fragment is not a problem.
    TempFolder temp;
    const std::vector<std::pair<std::string, Bytes>> site = FragmentSite();
    test::WriteSite(temp.path(), site);
    LinkCheckInput input;
    input.root = temp.path();
    input.homePage = "index.html";
    for (const auto &[page, content] : site)
        input.files.push_back({page, temp / page, true});
    const LinkReport report = CheckLinks(input);
    using K = FindingKind;
    EXPECT_THAT(Rows(report), UnorderedElementsAreArray(std::vector<Row>{
                                  {K::MissingAnchor, "index.html", "old.html#gone", 2},
                                  {K::ScriptFragment, "index.html", "src/lib.rs.html#10-20", 3},
                                  {K::MissingAnchor, "index.html", "plain.html#10-20", 5},
                                  {K::MissingAnchor, "index.html", "loop1.html#x", 6},
                                  {K::UnreachedPage, "lost.html", "", 0},
                                  {K::MissingAnchor, "self.html", "#there", 1},
                                  {K::UnreachedPage, "self.html", "", 0},
                              }));
    for (const Finding &f : report.findings)
        if (f.address == "old.html#gone")
            EXPECT_EQ(f.detail,
                      "no id \"gone\" in new.html (the refresh page old.html leads there)");
    EXPECT_EQ(report.problems(), 6);
    EXPECT_EQ(KindCountsLine(report),
              "by kind: missing fragment target 4, unreached page 2; not problems: fragment left "
              "to the page's script 1");
    EXPECT_NE(SummaryLine(report).find("6 problems; 1 fragment left to page scripts"),
              std::string::npos)
        << SummaryLine(report);

    // Table-of-contents fragments through a refresh page, into a loop and into a page's own ids
    // must also give the same report in any scan order.
    input.toc = {{"Moved", "old.html#sec"}, {"Loop", "loop2.html#y"}, {"Here", "self.html#x"}};
    ExpectTheSameReportInAnyOrder(input);
}

// For the Windows reader, each page, script and style sheet that uses what
// IE11 cannot run is named once, at its first such line; for Linux, none.
TEST(LinkCheckIe11, NamesEachFileOnceAtItsFirstLineForWindowsOnly) {
    TempFolder temp;
    const std::vector<std::pair<std::string, Bytes>> site = {
        {"index.html", "<!DOCTYPE html><title>x</title>\n"
                       "<script type=text/template>var t = x => x;</script>\n"
                       "<script>\nvar f = x => x;</script>\n"
                       "<p style='color: red'>\n"
                       "<style>:root { --c: red }</style>\n"
                       "<script type=\"module\" src=\"app.mjs\"></script>\n"
                       "<script src=js/app.js></script><link rel=stylesheet href=css/site.css>\n"},
        {"fallback.html", "<script type=module>import a from './a.js';</script>\n"
                          "<script nomodule src=js/old.js></script><p style='--x: 1'>"},
        {"js/app.js", "// a => b\nclass App {}\nvar s = `x`;\n"},
        {"js/old.js", "var x = 1;"},
        {"app.mjs", "export default 1;"},
        {"css/site.css", "/* --x: 1 */\nbody { color: red }\n.g { display: grid }\n"},
    };
    test::WriteSite(temp.path(), site);
    LinkCheckInput input;
    input.root = temp.path();
    for (const auto &[page, content] : site)
        input.files.push_back({page, temp / page, true});
    EXPECT_TRUE(CheckLinks(input).findings.empty());

    input.windows = true;
    const LinkReport report = CheckLinks(input);
    using K = FindingKind;
    EXPECT_THAT(Rows(report), UnorderedElementsAreArray(std::vector<Row>{
                                  {K::Ie11Unsupported, "index.html", "", 4},
                                  {K::Ie11Unsupported, "fallback.html", "", 2},
                                  {K::Ie11Unsupported, "js/app.js", "", 2},
                                  {K::Ie11Unsupported, "app.mjs", "", 1},
                                  {K::Ie11Unsupported, "css/site.css", "", 3},
                              }));
    std::map<std::string, std::string> details;
    for (const Finding &f : report.findings)
        details[f.page] = f.detail;
    EXPECT_EQ(details["index.html"], "arrow function at line 4, CSS custom property (--name, "
                                     "var()) at line 6, ES module (import/export) at line 7");
    EXPECT_EQ(details["fallback.html"], "CSS custom property (--name, var()) at line 2")
        << "a nomodule script stands in for the module";
    EXPECT_EQ(details["js/app.js"], "class at line 2, template literal at line 3");
    EXPECT_EQ(report.problems(), 5) << "--strict counts them";
    EXPECT_EQ(report.pages, 3) << "scripts are no pages";
    for (const Finding &f : report.findings) {
        if (f.page == "js/app.js") {
            EXPECT_EQ(ProblemLine(f), "js/app.js:2: script or style IE11 cannot run (class at "
                                      "line 2, template literal at line 3)");
        }
    }
}

// The input comes from a project folder of three pages, with b.htm unchecked and the table of
// contents filled from the checked pages plus one new entry for chapters/gone.htm. Loading from
// file gives folder mode. The Windows flag follows the project's target system.
TEST(LinkCheckProject, TakesWhatTheBuildPacks) {
    TempFolder temp;
    test::WriteSite(
        temp.path(),
        {{"index.htm", "<a href='a.htm'></a><a href='b.htm'></a>"}, {"a.htm", ""}, {"b.htm", ""}});
    Project project;
    ApplyDefaults(project);
    ProjectRecord &record = project.record;
    project.files.ChooseProjectFolder(record, temp.path().string());
    record.vproject_homefile = "index.htm";
    project.files.tree().ForEach([&](TreeNode &node) {
        if (node.data.Name == "b.htm")
            project.files.SetChecked(&node, false);
    });
    record.UseTOC = true;
    project.toc.AddHtmlFiles(project.files, record.vproject_dir);
    TreeNode *entry = project.toc.AddNewEntry();
    entry->selected = true;
    project.toc.SetSelectedPath("chapters/gone.htm");
    record.pageSource.Check(PageSource::Load_fromFile);

    const LinkCheckInput input = LinkCheckInputOf(project);
    EXPECT_TRUE(input.folderMode);
    EXPECT_FALSE(input.windows);
    EXPECT_EQ(input.homePage, "index.htm");
    ASSERT_EQ(input.toc.size(), 3u) << "index.htm and a.htm from the list, then the new entry";
    EXPECT_EQ(input.toc.back().page, "chapters/gone.htm");
    EXPECT_THAT(Rows(CheckLinks(input)),
                UnorderedElementsAreArray(
                    std::vector<Row>{{FindingKind::MissingTocPage, "", "chapters/gone.htm", 0},
                                     {FindingKind::UncheckedFile, "index.htm", "b.htm", 1}}));
    record.target.Check(TargetSystem::Target_windows);
    EXPECT_TRUE(LinkCheckInputOf(project).windows);
}

// The report is built by hand, unsorted. ProblemLines sorts by kind, not by insertion order. It
// merges the two missing-file findings with the same detail into one line at the first one, with a
// count, and leaves out the external address. The JSON escapes the quote, and each finding carries
// its problem flag.
TEST(LinkReportText, JsonAndLinesNameEveryFinding) {
    LinkReport report;
    report.findings = {{FindingKind::MissingFile, "a.htm", "x\"y.png", 3, "x\"y.png"},
                       {FindingKind::MissingFile, "b.htm", "../x\"y.png", 9, "x\"y.png"},
                       {FindingKind::External, "a.htm", "http://e.org/", 4, ""}};
    report.external = 1;
    report.findings.insert(report.findings.begin(),
                           Finding{FindingKind::UnreachedPage, "z.htm", "", 0, "no link"});
    report.findings.insert(report.findings.begin() + 2,
                           Finding{FindingKind::MissingAnchor, "a.htm", "b.htm#x", 5, "no id"});
    const std::vector<std::string> lines = ProblemLines(report);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "a.htm:3: missing file: x\"y.png (x\"y.png) [2 addresses on 2 pages in all]",
                  "a.htm:5: missing fragment target: b.htm#x (no id)",
                  "z.htm: unreached page (no link)",
              }))
        << "one line per missing file, grouped by kind";
    EXPECT_EQ(KindCountsLine(report), "by kind: missing file 2, missing fragment target 1, "
                                      "unreached page 1; not problems: external address 1");
    const std::string json = ReportJson(report);
    EXPECT_NE(json.find(R"({"kind": "missing-file", "problem": true, "page": "a.htm", "line": 3, )"
                        R"("address": "x\"y.png", "detail": "x\"y.png"})"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("kind": "external", "problem": false)"), std::string::npos);
    EXPECT_NE(SummaryLine(report).find("4 problems; 1 external address not checked"),
              std::string::npos)
        << SummaryLine(report);
}

// page is compared only when the expected kind is Book.
struct ResolveCase {
    const char *name;
    const char *address;
    const char *basePage;
    AddressKind kind;
    const char *page; // Book only
};

class ResolveAddressTest : public ::testing::TestWithParam<ResolveCase> {};

// The base is the folder of basePage, into which a relative address resolves.
TEST_P(ResolveAddressTest, LeadsWhereTheReaderGoes) {
    const ResolveCase &c = GetParam();
    const ResolvedAddress r = ResolveAddress(c.address, PageBase(c.basePage));
    EXPECT_EQ(r.kind, c.kind);
    if (c.kind == AddressKind::Book) {
        EXPECT_EQ(r.page, c.page);
    }
}

// ../.. from d/ cannot climb past the root, so a/./b/../c.htm becomes a/c.htm. %2520 is decoded
// once, to %20. A bare query keeps the base page without decoding its name. Spaces, tabs and line
// ends are dropped anywhere. Schemes match in any case, and a #DO# command counts even behind a
// page name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveAddressTest,
    ::testing::Values(
        ResolveCase{"DotSegmentsStopAtTheRoot", "../../a/./b/../c.htm", "d/e.htm",
                    AddressKind::Book, "a/c.htm"},
        ResolveCase{"BackslashesAreSlashes", "..\\img\\x.png", "d/e.htm", AddressKind::Book,
                    "img/x.png"},
        ResolveCase{"EscapesDecodedOnce", "a%2520b.htm", "", AddressKind::Book, "a%20b.htm"},
        ResolveCase{"PercentInThePagesOwnName", "?q", "100%41.htm", AddressKind::Book,
                    "100%41.htm"},
        ResolveCase{"BlanksAndLineEndsIgnored", " \n a\tb.htm ", "", AddressKind::Book, "ab.htm"},
        ResolveCase{"TheReadersOwnSite", "ebook://book/x/y.htm", "d/e.htm", AddressKind::Book,
                    "x/y.htm"},
        ResolveCase{"AnotherHostIsTheWeb", "//cdn.example/x.js", "", AddressKind::External, ""},
        ResolveCase{"MailIsExternal", "MAILTO:a@b", "", AddressKind::External, ""},
        ResolveCase{"ScriptIsNoAddress", "javascript:void(0)", "", AddressKind::Inert, ""},
        ResolveCase{"FileIsLocal", "file:///C:/x.htm", "", AddressKind::Local, ""},
        ResolveCase{"ShareIsLocal", "\\\\server\\share\\x.htm", "", AddressKind::Local, ""},
        ResolveCase{"CommandAnywhere", "page.htm#DO#EXIT#", "", AddressKind::Command, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A web base makes relative addresses external. A base of another scheme such as javascript: is
// ignored, so x.htm still resolves inside d/.
TEST(ResolveBase, AWebBaseSendsRelativeAddressesToTheWeb) {
    const BaseAddress web = ResolveBase("http://example.org/docs/", PageBase("a.htm"));
    EXPECT_EQ(ResolveAddress("x.htm", web).kind, AddressKind::External);
    EXPECT_EQ(ResolveAddress("x.htm", ResolveBase("javascript:x", PageBase("d/a.htm"))).page,
              "d/x.htm")
        << "an unusable base is ignored";
}

// One HTML snippet and the addresses it must yield, in document order.
struct ScanCase {
    const char *name;
    const char *html;
    std::vector<std::string> addresses;
};

class HtmlScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(HtmlScanTest, FindsWhatABrowserLoads) {
    std::vector<std::string> found;
    for (const FoundAddress &a : ScanHtml(GetParam().html).addresses)
        found.push_back(a.address);
    EXPECT_EQ(found, GetParam().addresses);
}

// For CdataOnlyInForeignContent, the CDATA inside svg is text and hides c.png; outside foreign
// content it ends at the first '>', so b.png is found. In ReferencesDecoded, &lt counts without a
// semicolon, but &copy followed by '=' stays as written. In SourceSetCandidates, a URL runs to the
// next blank, so "c,d.png" keeps its comma, and the trailing comma after e.png is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlScanTest,
    ::testing::Values(
        ScanCase{"FirstOfDuplicateAttributes", "<img SRC=a.png src=b.png>", {"a.png"}},
        ScanCase{"UnquotedValueKeepsItsSlash", "<a href=x/>t</a>", {"x/"}},
        ScanCase{"NoBlankBetweenAttributes", "<img alt='x'src='a.png'>", {"a.png"}},
        ScanCase{"EmptyCommentsEndAtOnce",
                 "<!--><img src=a.png><!---><img src=b.png>",
                 {"a.png", "b.png"}},
        ScanCase{"CommentEndsAtBangToo", "<!-- x --!><img src=a.png>", {"a.png"}},
        ScanCase{"RawTextEndsAtItsOwnEndTag",
                 "<title><img src=t.png></title ><iframe><img src=i.png></IFRAME><img src=a.png>",
                 {"a.png"}},
        ScanCase{"NoscriptIsTextForAScriptingReader", "<noscript><img src=n.png></noscript>", {}},
        ScanCase{"CdataOnlyInForeignContent",
                 "<svg><![CDATA[<image href=c.png>]]></svg><![CDATA[ x ]]><img src=h.png>"
                 "<![CDATA[ a > <img src=b.png> ]]>",
                 {"h.png", "b.png"}},
        ScanCase{"TagCutOffAtTheEndIsDropped", "<img src=a.png", {}},
        ScanCase{"QuoteLeftOpenDropsTheTag", "<img src='a.png>", {}},
        ScanCase{"ReferencesDecoded",
                 "<a href='a&amp;b&#47;c&lt'>x</a><a href='?x&copy=1'>",
                 {"a&b/c<", "?x&copy=1"}},
        ScanCase{"SourceSetCandidates",
                 "<img srcset='a.png 1x,b.png  2x , c,d.png 3w,e.png,'>",
                 {"a.png", "b.png", "c,d.png", "e.png"}},
        ScanCase{
            "RefreshTarget", "<meta content=\"0;url=next.htm\" http-equiv=Refresh>", {"next.htm"}},
        ScanCase{"LinkOnlyWhenItLoads",
                 "<link rel=next href=n.htm><link rel='Shortcut Icon' href=i.ico>",
                 {"i.ico"}},
        ScanCase{"ObjectDataAndFormAction",
                 "<object data=o.swf></object><form action=f.htm></form><p data=x action=y>",
                 {"o.swf", "f.htm"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HtmlScan, AnchorsBaseAndLines) {
    const HtmlScan scan = ScanHtml("<base href=a/>\n<base href=b/>\n<p id=x><a name=y>"
                                   "<p name=z>\n<style>\n\np{background:url(s.png)}</style>");
    EXPECT_EQ(scan.baseHref, "a/") << "the first <base> counts";
    EXPECT_EQ(scan.anchors, (std::vector<std::string>{"x", "y"})) << "name only on <a>";
    ASSERT_EQ(scan.addresses.size(), 1u);
    EXPECT_EQ(scan.addresses[0].line, 6);
}

TEST(CssScan, UrlsAndImportsOutsideCommentsAndStrings) {
    FoundAddresses found;
    ScanCss("/* url(c.png) */ @import url(\"i.css\");\n@IMPORT 'j.css';\n"
            "a { content: 'url(s.png)'; b: myurl(m.png); c: URL( u\\28 1\\29.png ) }\n"
            "d { e: url(\"q\\\"q.png\") }",
            10, found);
    std::vector<std::pair<std::string, int>> got;
    for (const FoundAddress &a : found)
        got.emplace_back(a.address, a.line);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"i.css", 10}, {"j.css", 11}, {"u(1).png", 12}, {"q\"q.png", 13}}));
}

} // namespace
} // namespace ebook::compiler
