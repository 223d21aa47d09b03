// The build of the compile page, driven without a window.
#include "compiler/core/autorun.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/build_pipeline_blocks.h"
#include "compiler/core/fold_clashes.h"
#include "compiler/core/icon_file.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/last_page_key.h"
#include "compiler/core/link_check.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/settings_writer.h"
#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/compression.h"
#include "container/data_flags.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/settings_text.h"
#include "platform/user_store.h"
#include "reader/core/reader_settings.h"
#include "reader/core/page_search.h"
#include "reader/core/search_index.h"
#include "tests/compiler/core/build_fixture.h"
#include "tests/support/fixtures.h"
#include "treeview/toc_stream.h"

#include <gtest/gtest.h>

#include <random>

namespace ebook::compiler {
namespace {

// The size shown after a build is the size of the finished file, icon included.
TEST_F(Build, SizeShownIncludesTheIcon) {
    // Noise, so that the compressed icon block still spans kilobytes.
    std::mt19937 noise(7);
    IconImage icon{32, 32, 32, {}, std::vector<bool>(32 * 32, false)};
    for (int i = 0; i < 32 * 32; ++i)
        icon.pixels.push_back(0xFF000000u | (noise() & 0xFFFFFFu));
    WriteFile(temp / "book.ico", EncodeIconFile(icon, 32));
    project.record.eBookIcon = (temp / "book.ico").string();
    const BuildResult result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built) << result.error;
    const std::uintmax_t withIcon = fs::file_size(output());
    ASSERT_GT(withIcon, reader.size() + 2048) << "the icon block is behind the files";
    EXPECT_EQ(result.outputSize, SizeInKbText(withIcon));
}

TEST_F(Build, ReaderThenDataBlocksThenCheckedFilesInListOrder) {
    ProjectRecord &r = project.record;
    WriteFile(temp / "pics" / "b2.bmp", test::BmpFile(16, 16, 'b'));
    WriteFile(temp / "pics" / "b5.bmp", test::BmpFile(16, 16, 'h'));
    WriteFile(temp / "pics" / "splash.bmp", test::BmpFile(40, 30, 's'));
    WriteFile(temp / "pics" / "logo.bmp", test::BmpFile(20, 10, 'l'));
    r.Blogo2 = (temp / "pics" / "b2.bmp").string();
    r.Blogo5 = (temp / "pics" / "b5.bmp").string();
    r.vT5 = false;
    r.vSplashS = true;
    r.vsplashTime = "";
    r.splashlogo_filename = (temp / "pics" / "splash.bmp").string();
    r.logoSource.Check(LogoSource::Cus_logo);
    r.logo_filename = (temp / "pics" / "logo.bmp").string();
    r.UseTOC = true;
    project.toc.AddNewEntry()->data.FullPath = "a.htm";
    project.files.SetChecked(Node(project, "skip.htm"), false);
    project.files.SetChecked(Node(project, "x.htm"), false);
    fs::remove(site() / "gone.htm");
    const Bytes ico = EncodeIconFile(IconImage{1, 1, 32, {0xFF102030u}, {false}}, 4);
    WriteFile(temp / "pics" / "book.ico", ico);
    r.eBookIcon = (temp / "pics" / "book.ico").string();
    platform::UserStore store(kStoreProduct, temp / "store");
    ASSERT_TRUE(store.Write(BookmarkKey(r), "bookmark", "ebook://x/a.htm"));

    const BuildResult result = Run();

    ASSERT_EQ(result.outcome, BuildOutcome::Built) << result.error;
    const Bytes book = ReadFile(output());
    EXPECT_EQ(book.substr(0, reader.size()), reader);
    EXPECT_EQ(BlockNames(book, reader.size()),
              (std::vector<std::string>{"B2.QVOC", "XSEI.QVOC", "XSE1.QVOC", "XSE0.QVOC",
                                        "LOGO.QVOC", "XTOC.QVOC", "IMG/P.PNG", "A.HTM", "INDEX.HTM",
                                        "ICON.QVOC", "XEND.QVOC"}));
    BlockBuffer blocks(book);
    EXPECT_EQ(blocks.GetBlock("index.htm"), "<title>Home</title>home page");
    EXPECT_EQ(blocks.GetBlock("B2.QVOC"), test::BmpFile(16, 16, 'b'));
    EXPECT_EQ(blocks.GetBlock("XSEI.QVOC"), "0");
    EXPECT_EQ(r.vsplashTime, "") << "building leaves the author's project as it was";
    EXPECT_EQ(blocks.GetBlock("XSE0.QVOC"), test::BmpFile(40, 30, 's'));
    EXPECT_EQ(blocks.GetBlock("LOGO.QVOC"), test::BmpFile(20, 10, 'l'));
    EXPECT_EQ(blocks.GetBlock("ICON.QVOC"), ico);
    const TocTree toc = LoadTocStream(blocks.GetBlock("XTOC.QVOC"));
    ASSERT_EQ(toc.roots.size(), 1u);
    EXPECT_EQ(TocNodeData::Unpack(*toc.roots[0].data).page, "a.htm");
    EXPECT_EQ(
        SettingsText::Parse(blocks.GetBlock("XSE1.QVOC")).ReadString("cSettings", "home", "?"),
        "index.htm");

    EXPECT_EQ(result.blocksWritten, 3);
    EXPECT_EQ(statuses, (std::vector<std::string>{kStatusChecking, kStatusWorking, kStatusDone}));
    EXPECT_EQ(result.status, kStatusDone);
    EXPECT_EQ(result.progressPosition, result.progressMaximum);
    EXPECT_EQ(result.outputName, "book");
    EXPECT_EQ(result.outputSize, SizeInKbText(book.size()));
    EXPECT_TRUE(RunProjectEnabled(r, temp / "prog"));
#ifndef _WIN32 // Windows runs a program by its ending, not a mode
    EXPECT_NE(fs::status(output()).permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
    EXPECT_FALSE(store.Read(BookmarkKey(r), "bookmark").has_value()) << "last page forgotten";
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "out"), fs::directory_iterator()), 1)
        << "no temporary file left";
}

TEST_F(Build, FilesFoldingToOneBlockNameAreReportedAndTheFirstWins) {
    WriteFile(site() / "A.HTM", "capital twin of a.htm");
    project.files.ChooseProjectFolder(project.record, site().string());
    project.record.vproject_homefile = "index.htm";
    const BuildResult result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    ASSERT_EQ(result.unreachableFiles.size(), 1u);
    const fs::path lost = result.unreachableFiles[0];
    ASSERT_TRUE(lost == site() / "A.HTM" || lost == site() / "a.htm") << lost;
    const fs::path served = lost.filename() == "A.HTM" ? site() / "a.htm" : site() / "A.HTM";
    EXPECT_EQ(DecompressBytes(FindRawPayload(ReadFile(output()), "a.htm")), ReadFile(served));
}

// A file where another file's folder is ("data" beside "Data/page.htm") is
// reported for folder-mode books, which write folded names; memory mode
// serves both.
TEST_F(Build, FileAndFolderFoldingOntoEachOtherAreReportedInFolderMode) {
    WriteFile(site() / "data", "a file");
    WriteFile(site() / "Data" / "page.htm", "a page in a folder of the same folded name");
    project.files.ChooseProjectFolder(project.record, site().string());
    project.record.vproject_homefile = "index.htm";
    BuildResult result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    EXPECT_TRUE(result.folderClashFiles.empty());

    project.record.pageSource.Check(PageSource::Load_fromFile);
    answer = true; // replace the first book
    result = Run();
    ASSERT_EQ(result.outcome, BuildOutcome::Built);
    ASSERT_EQ(result.folderClashFiles.size(), 1u);
    const fs::path later = result.folderClashFiles[0];
    EXPECT_TRUE(later == site() / "data" || later == site() / "Data" / "page.htm") << later;
    EXPECT_TRUE(result.unreachableFiles.empty());
}

TEST(FoldClashes, FilesAndFoldersOfOneFoldedName) {
    struct Case {
        std::vector<const char *> names;
        FoldClashes::Clash last;
    };
    using C = FoldClashes::Clash;
    const std::vector<Case> cases = {
        {{"a.htm", "b.htm"}, C::None},
        {{"a.htm", "A.HTM"}, C::SameName},
        {{"data", "DATA/page.htm"}, C::FileAndFolder},
        {{"Data/page.htm", "data"}, C::FileAndFolder},
        {{"a/b/c.htm", "A/B"}, C::FileAndFolder},
        {{"a/b", "A/B/c.htm"}, C::FileAndFolder},
        {{"a/b.htm", "a/c.htm"}, C::None},
        {{"ab/c.htm", "a"}, C::None},
        {{"\xC3\xB6/x.htm", "\xC3\xB6"}, C::FileAndFolder},
    };
    for (const Case &c : cases) {
        FoldClashes clashes;
        C got = C::None;
        for (const char *name : c.names)
            got = clashes.Add(name);
        EXPECT_EQ(got, c.last) << c.names.back();
    }
}

TEST_F(Build, SerialAndParallelBuildsAreByteIdentical) {
    std::mt19937 random(7);
    std::vector<std::pair<std::string, Bytes>> files;
    for (int i = 0; i < 60; ++i) {
        Bytes text;
        const std::size_t size = random() % (i % 7 == 0 ? 300000 : 20000);
        while (text.size() < size)
            text += "<p>line " + std::to_string(random() % 1000) + " of page " + std::to_string(i) +
                    "</p>\n";
        files.emplace_back("p" + std::to_string(i / 10) + "/page" + std::to_string(i) + ".htm",
                           text);
    }
    test::WriteSite(site(), files);
    project.files.ChooseProjectFolder(project.record, site().string());
    project.record.vproject_homefile = "index.htm";
    answer = true;

    BuildPipeline serial(Settings(1));
    ASSERT_EQ(Run(serial).outcome, BuildOutcome::Built);
    const Bytes one = ReadFile(output());
    BuildPipeline parallel(Settings(4));
    ASSERT_EQ(Run(parallel).outcome, BuildOutcome::Built);
    EXPECT_EQ(ReadFile(output()), one);
    EXPECT_EQ(BlockNames(one, reader.size()).size(), 1 + 6 + 60u + 1);
}

// The build checks the links of the bytes it packs, on the threads that
// compress them: its report is the check's own, for either reader and on
// any number of threads, with files unchecked, gone since the scan, or
// folding onto another's name.
TEST_F(Build, ItsLinkReportIsTheCheckOfTheFilesItPacks) {
    test::WriteSite(
        site(), {{"index.htm", "<a href=a.htm#top>a</a> <a href=skip.htm>s</a>\n"
                               "<a href=gone.htm>g</a> <a href='A.HTM#none'>x</a>\n"
                               "<a href=https://example.org/>e</a> <a href=c.htm>c</a>\n"
                               "<script>let f = () => 1;</script>"},
                 {"A.htm", "folds onto a.htm"},
                 {"b.htm", "<meta http-equiv=refresh content='0;URL=a.htm'><p id=b>"},
                 {"c.htm", "<a href='b.htm#b'>b</a>\n<a href='b.htm#none'>n</a><a href=#c id=c>"},
                 {"css/s.css", "p { background: url(../img/none.png) }"},
                 {"js/s.js", "class A {}"}});
    project.files.ChooseProjectFolder(project.record, site().string());
    project.record.vproject_homefile = "index.htm";
    project.files.SetChecked(Node(project, "skip.htm"), false);
    fs::remove(site() / "gone.htm");
    WriteFile(temp / "reader", reader);
    answer = true;
    for (ReaderTarget target : {ReaderTarget::Linux, ReaderTarget::Windows}) {
        for (unsigned workers : {1u, 3u}) {
            BuildSettings settings = Settings(workers);
            settings.target = target;
            settings.readerProgram = temp / "reader";
            BuildPipeline pipeline(settings);
            const BuildResult result = Run(pipeline);
            ASSERT_EQ(result.outcome, BuildOutcome::Built);
            ASSERT_TRUE(result.links.ran);
            LinkCheckInput input = LinkCheckInputOf(project);
            input.windows = target == ReaderTarget::Windows;
            EXPECT_EQ(ReportJson(result.links), ReportJson(CheckLinks(input)))
                << "workers " << workers;
            EXPECT_GE(result.links.problems(), 6);
        }
    }
}

TEST_F(Build, CancelStopsAtTheNextNodeAndKeepsThePreviousEbook) {
    WriteFile(output(), "the previous eBook");
    answer = true;
    BuildPipeline pipeline(Settings());
    hooks.progress = [&](int position) {
        if (position == 2)
            pipeline.Cancel();
    };
    const BuildResult result = Run(pipeline);

    EXPECT_EQ(result.outcome, BuildOutcome::Cancelled);
    EXPECT_EQ(result.status, kStatusCancelled);
    EXPECT_EQ(statuses.back(), kStatusCancelled);
    EXPECT_EQ(result.progressPosition, 2);
    EXPECT_EQ(ReadFile(output()), "the previous eBook");
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "out"), fs::directory_iterator()), 1);
}

struct Refusal {
    const char *name;
    void (*change)(ProjectRecord &);
    BuildOutcome outcome;
    std::string message;
};

class Refusals : public Build, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, ShowTheirMessageAndWriteNothing) {
    GetParam().change(project.record);
    const BuildResult result = Run();
    EXPECT_EQ(result.outcome, GetParam().outcome);
    EXPECT_EQ(messages, std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(statuses.empty());
    EXPECT_FALSE(fs::exists(output()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(Refusal{"NoFolder", [](ProjectRecord &r) { r.vproject_dir.clear(); },
                              BuildOutcome::NoFolder, kNoFolderMessage},
                      Refusal{"NoHomePage", [](ProjectRecord &r) { r.vproject_homefile.clear(); },
                              BuildOutcome::NoHomePage, kNoHomePageMessage}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Build, TableOfContentsNeedsNoHomePage) {
    project.record.vproject_homefile.clear();
    project.record.UseTOC = true;
    ASSERT_EQ(Run().outcome, BuildOutcome::Built);
    BlockBuffer book(ReadFile(output()));
    EXPECT_EQ(SettingsText::Parse(book.GetBlock("XSE1.QVOC")).ReadString("cSettings", "home", "?"),
              "");
}

TEST_F(Build, ExistingOutputIsReplacedOnlyWithConsent) {
    WriteFile(output(), "the author's old eBook");
    int dialogs = 0;
    hooks.chooseOutputFile = [&] { ++dialogs; }; // cancelled: nothing changes

    EXPECT_EQ(Run().outcome, BuildOutcome::NotReplaced);
    EXPECT_EQ(questions, std::vector<std::string>{"book 已经存在，您想要替换它吗？"});
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(ReadFile(output()), "the author's old eBook");

    hooks.chooseOutputFile = [&] { ApplyOutputFileChoice(project.record, temp / "out" / "other"); };
    EXPECT_EQ(Run().outcome, BuildOutcome::Built);
    EXPECT_EQ(ReadFile(output()), "the author's old eBook");
    EXPECT_TRUE(fs::exists(temp / "out" / "other"));

    project.record.Vcompile_file = "book.exe"; // a Linux eBook drops the ending
    answer = true;
    EXPECT_EQ(Run().outcome, BuildOutcome::Built);
    EXPECT_EQ(ReadFile(output()).substr(0, reader.size()), reader);
}

TEST_F(Build, ErrorsStopTheBuildWithTheirMessage) {
    WriteFile(compilerFile(), "a compiler without the reader program");
    BuildResult result = Run();
    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error,
              "no reader program: " + compilerFile().string() + " carries no MAIN_PROG_FILE block");
    EXPECT_EQ(result.status, kStatusNotDone);
    EXPECT_FALSE(fs::exists(output()));

    BuildSettings emptyReader = Settings();
    emptyReader.readerProgram = temp / "empty";
    WriteFile(temp / "empty", "");
    BuildPipeline withEmptyReader(emptyReader);
    result = Run(withEmptyReader);
    EXPECT_EQ(result.error, "no reader program: " + (temp / "empty").string() + " is empty");
    EXPECT_FALSE(fs::exists(output()));

    WriteFile(compilerFile(), Bytes("code") + EncodeBlock(blocks::MainProgFile, reader));
    project.record.Blogo1 = (temp / "no-picture.bmp").string();
    result = Run();
    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error.rfind("cannot open file " + project.record.Blogo1, 0), 0u)
        << result.error;
    EXPECT_EQ(result.status, kStatusNotDone);
    EXPECT_FALSE(fs::exists(output())) << "no bare reader left behind";
    EXPECT_EQ(std::distance(fs::directory_iterator(temp / "out"), fs::directory_iterator()), 0);

    project.record.Blogo1.clear();
    project.record.vSave_dir = (temp / "missing").string() + "/";
    result = Run();
    EXPECT_EQ(result.outcome, BuildOutcome::Failed);
    EXPECT_EQ(result.error, "cannot write file " + (temp / "missing" / "book").string() +
                                ": No such file or directory")
        << result.error;
    EXPECT_EQ(result.status, kStatusNotDone);
}

// autorun.inf is for Windows eBooks: beside the eBook, or in the default
// folder with it; a Linux eBook goes without one.
TEST_F(Build, AutorunGoesBesideAWindowsEbookOnly) {
    project.record.autorunCD = true;
    project.record.vSave_dir.clear();
    ASSERT_EQ(Run().outcome, BuildOutcome::Built);
    EXPECT_TRUE(fs::exists(temp / "prog" / "book"));
    EXPECT_FALSE(fs::exists(temp / "prog" / "autorun.inf"));

    WriteFile(compilerFile(), Bytes("code") + EncodeBlock(blocks::MainProgFileWin32, reader));
    project.record.target.Check(TargetSystem::Target_windows);
    BuildSettings windows = Settings();
    windows.target = ReaderTarget::Windows;
    BuildPipeline pipeline(windows);
    ASSERT_EQ(Run(pipeline).outcome, BuildOutcome::Built);
    EXPECT_TRUE(fs::exists(temp / "prog" / "book.exe"));
    EXPECT_EQ(ReadFile(temp / "prog" / "autorun.inf"), "[AutoRun]\r\nOPEN=book.exe\r\n");
}

// A Linux program has no ".exe" (the desktop would take it for a Windows
// one); a Windows one gets it as before.
TEST(OutputName, TheTargetNamesTheFile) {
    const struct {
        const char *name;
        ReaderTarget target;
        const char *expected;
    } cases[] = {{"eBook.exe", ReaderTarget::Linux, "eBook"},
                 {"book", ReaderTarget::Linux, "book"},
                 {"MyBook.EXE", ReaderTarget::Linux, "MyBook.EXE"},
                 {".exe", ReaderTarget::Linux, ".exe"},
                 {"book", ReaderTarget::Windows, "book.exe"},
                 {"eBook.exe", ReaderTarget::Windows, "eBook.exe"}};
    for (const auto &c : cases)
        EXPECT_EQ(TargetFileName(c.name, c.target), c.expected) << c.name;
}

// Books with enough pages carry the word index of the pages they hold, and
// it answers as reading the pages does; the author or a small book goes
// without.
TEST_F(Build, BigBooksCarryAWordIndexThatAnswersAsTheScan) {
    answer = true; // each build replaces the last
    BuildSettings settings = Settings(2);
    settings.searchIndexFromBytes = 1; // every book is big here
    BuildPipeline pipeline(settings);
    ASSERT_EQ(Run(pipeline).outcome, BuildOutcome::Built);
    const Bytes ebook = ReadFile(output());
    const BlockIndex blocks(BytesView(ebook).substr(reader.size()));
    const auto words = reader::SearchIndex::Read(blocks.GetData(blocks::SearchIndex));
    ASSERT_TRUE(words);
    EXPECT_EQ(words->pageCount(), 5u); // every page of the site; the picture is none
    for (const char *text : {"page", "home page", "\"page a\"", "folder", "absent", "a"}) {
        const reader::SearchQuery query(text);
        reader::SearchOptions options;
        options.wordIndex = &*words;
        EXPECT_EQ(reader::ParallelSearch(blocks, query, options).hits,
                  reader::ParallelSearch(blocks, query).hits)
            << text;
    }

    project.record.searchIndex = false;
    ASSERT_EQ(Run(pipeline).outcome, BuildOutcome::Built);
    EXPECT_TRUE(BlockIndex(ReadFile(output())).Find(blocks::SearchIndex).empty());
    project.record.searchIndex = true;
    ASSERT_EQ(Run().outcome, BuildOutcome::Built); // a small book
    EXPECT_TRUE(BlockIndex(ReadFile(output())).Find(blocks::SearchIndex).empty());
}

TEST(FileBlock, SlicedDeflateGivesTheBytesOfTheWholeFileBlock) {
    TempFolder temp;
    std::mt19937 random(3);
    const std::size_t slice = 256 * 1024;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, slice - 1,
                                   slice, slice + 1, 3 * slice + 17}) {
        for (const bool noise : {false, true}) {
            Bytes content;
            while (content.size() < size)
                content += noise ? static_cast<char>(random())
                                 : static_cast<char>("<p>text</p>\n"[content.size() % 12]);
            WriteFile(temp / "f", content);
            EXPECT_EQ(EncodeFileBlock("Dir/F.htm", temp / "f").Joined(),
                      EncodeBlock("Dir/F.htm", CompressBytes(content)))
                << size << (noise ? " noise" : " text");
        }
    }
    try {
        EncodeFileBlock("X", temp / "missing");
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::CannotOpen);
        EXPECT_EQ(std::string(e.what()), "cannot open file " + (temp / "missing").string() +
                                             ": No such file or directory");
    }
    EXPECT_THROW(EncodeFileBlock("X", "/dev/urandom"), FileError) << "never read endlessly";
}

TEST(OutputName, ExeIsAppendedUnlessTheNameEndsInExactlyExe) {
    const std::pair<const char *, const char *> cases[] = {{"mybook", "mybook.exe"},
                                                           {"MyBook.EXE", "MyBook.EXE.exe"},
                                                           {"a.exe", "a.exe"},
                                                           {"", ".exe"},
                                                           {"exe", "exe.exe"}};
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(WithExeSuffix(name), expected) << name;
}

TEST(OutputName, OutputFolderInsideTheProjectIsRefused) {
    struct Case {
        const char *chosen;
        bool refused;
    };
    for (const Case c : {Case{"/book2/x.exe", false}, Case{"/book/out/x.exe", true},
                         Case{"/book/x.exe", true}, Case{"/other/book/x", false}}) {
        ProjectRecord r;
        r.vproject_dir = "/book";
        r.Vcompile_file = "eBook.exe";
        const auto warning = ApplyOutputFileChoice(r, fs::path(c.chosen));
        EXPECT_EQ(warning.has_value(), c.refused) << c.chosen;
        if (c.refused) {
            EXPECT_EQ(*warning, kOutputInsideProject);
            EXPECT_EQ(r.Vcompile_file, "eBook.exe");
            EXPECT_EQ(r.vSave_dir, "");
        } else {
            EXPECT_EQ(r.vSave_dir, fs::path(c.chosen).parent_path().string() + "/");
            EXPECT_EQ(r.Vcompile_file,
                      TargetFileName(fs::path(c.chosen).filename().string(), ReaderTarget::Linux));
        }
    }
    ProjectRecord cancelled;
    cancelled.Vcompile_file = "book";
    cancelled.target.Check(TargetSystem::Target_windows);
    EXPECT_FALSE(ApplyOutputFileChoice(cancelled, std::nullopt));
    EXPECT_EQ(cancelled.Vcompile_file, "book.exe");
}

TEST(OutputName, SizeInKbRoundsHalvesToEven) {
    const std::pair<std::uintmax_t, const char *> cases[] = {
        {0, "0 KB"},    {511, "0 KB"},  {512, "0 KB"}, {513, "1 KB"},
        {1536, "2 KB"}, {2560, "2 KB"}, {2561, "3 KB"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(SizeInKbText(bytes), text) << bytes;
}

struct DataCase {
    const char *name;
    void (*change)(ProjectRecord &);
    std::size_t position;
    char digit;
};

class DataString : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataString, EachChoiceSetsItsPosition) {
    ProjectRecord r;
    ApplyDefaults(r);
    // A new project: all buttons, built-in logo, memory, web navigation,
    // sizeable border, maximized, all title-bar buttons, toolbar on top.
    const std::string fresh = "1111111111"
                              "001"
                              "00"
                              "0"
                              "0"
                              "0"
                              "0"
                              "0"
                              "000000"
                              "0"
                              "0"
                              "2"
                              "2"
                              "111"
                              "0";
    ASSERT_EQ(Generate_Data(r), fresh);
    GetParam().change(r);
    std::string expected = fresh;
    expected[GetParam().position] = GetParam().digit;
    EXPECT_EQ(Generate_Data(r), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataString,
    ::testing::Values(
        DataCase{"HiddenButton3", [](ProjectRecord &r) { r.Vt3 = false; }, 2, '0'},
        DataCase{"StartMessage", [](ProjectRecord &r) { r.vShowStart = true; },
                 DataPos::StartMessage, '1'},
        DataCase{"CloseMessage", [](ProjectRecord &r) { r.vShowClose = true; },
                 DataPos::CloseMessage, '1'},
        DataCase{"CustomLogo", [](ProjectRecord &r) { r.logoSource.Check(LogoSource::Cus_logo); },
                 DataPos::Logo, '1'},
        DataCase{"NoLogoWins",
                 [](ProjectRecord &r) {
                     r.logoSource.Check(LogoSource::Cus_logo);
                     r.No_logo = true;
                 },
                 DataPos::Logo, '2'},
        DataCase{"Stretch", [](ProjectRecord &r) { r.logo_stretch = true; }, DataPos::LogoStretch,
                 '1'},
        DataCase{"FolderMode",
                 [](ProjectRecord &r) { r.pageSource.Check(PageSource::Load_fromFile); },
                 DataPos::FolderMode, '1'},
        DataCase{"HideToolbar", [](ProjectRecord &r) { r.hide_toolbar = true; },
                 DataPos::HideToolbar, '1'},
        DataCase{"AutoplayNeedsTocOrder", [](ProjectRecord &r) { r.Autoplay = true; },
                 DataPos::Autoplay, '0'},
        DataCase{"NoBorder", [](ProjectRecord &r) { r.borderStyle.Check(BorderStyle::Bstyle1); },
                 DataPos::BorderStyle, '0'},
        DataCase{"SizeableToolWindow",
                 [](ProjectRecord &r) { r.borderStyle.Check(BorderStyle::Bstyle6); },
                 DataPos::BorderStyle, '4'},
        DataCase{"NoBorderChosenGivesTheNewProjectOne",
                 [](ProjectRecord &r) { r.borderStyle.SetChecked(BorderStyle::Bstyle3, false); },
                 DataPos::BorderStyle, '2'},
        DataCase{"Minimized", [](ProjectRecord &r) { r.startState.Check(StartState::win_min); },
                 DataPos::WindowState, '1'},
        DataCase{"Normal", [](ProjectRecord &r) { r.startState.Check(StartState::win_normal); },
                 DataPos::WindowState, '0'},
        DataCase{"NoMinimizeBox", [](ProjectRecord &r) { r.BIcon1 = false; }, DataPos::MinimizeBox,
                 '0'},
        DataCase{"NoSystemMenu", [](ProjectRecord &r) { r.BIcon3 = false; }, DataPos::SystemMenu,
                 '0'},
        DataCase{"ToolbarAtBottom",
                 [](ProjectRecord &r) { r.toolbarPosition.Check(ToolbarPosition::toolP2); },
                 DataPos::ToolbarPosition, '1'}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DataString, AutoplayWithTocOrderSetsBothPositions) {
    ProjectRecord r;
    ApplyDefaults(r);
    r.navigation.Check(Navigation::Nav_order);
    r.Autoplay = true;
    const std::string data = Generate_Data(r);
    EXPECT_EQ(data[DataPos::NavOrder], '1');
    EXPECT_EQ(data[DataPos::Autoplay], '1');
}

// A project that writes every key the compiler writes.
ProjectRecord RecordWithEveryKey() {
    ProjectRecord r;
    ApplyDefaults(r);
    r.vproject_title = "Guide";
    r.vEnumber = "E1";
    r.vauthor = "Ann";
    r.vemail = "a@b";
    r.vweb = "w";
    r.vabout = "About";
    r.vproject_homefile = "index.htm";
    r.UseTOCauto = r.UseTOC = true;
    r.navigation.Check(Navigation::Nav_order);
    r.Autoplay = true;
    r.autoplay_interval = "7";
    r.vShowStart = r.vShowClose = true;
    r.vOnStart = "Hi";
    r.vOnClose = "Bye";
    r.vSplashS = true;
    r.vsplashTime = "3";
    r.startPage.Check(StartPage::BookLast_yes);
    r.logo_url = "http://x";
    r.vT2 = false;
    return r;
}

TEST(SettingsBlock, TextHasItsSectionsAndKeysInWriteOrder) {
    const ProjectRecord r = RecordWithEveryKey();
    EXPECT_EQ(EbookSettingsText(r),
              "[cSettings]\r\nDATA=1011111111001110000100000010221110\r\nhome=index.htm\r\n\r\n"
              "[PFiles]\r\nUseTOCauto=1\r\nUseTOC=1\r\n\r\n"
              "[cNav]\r\ninterval=7\r\n\r\n"
              "[cEve]\r\nstart=Hi\r\nclose=Bye\r\nsplashtime=3\r\nwidth=640\r\nheight=480\r\n"
              "bookmark=1\r\n\r\n"
              "[cInfo]\r\ntitle=Guide\r\nenumber=E1\r\nauthor=Ann\r\nemail=a@b\r\nweb=w\r\n"
              "about=About\r\n\r\n"
              "[cTool]\r\nlogoURL=http://x\r\nbgColor=clBtnFace\r\ntxColor=clWindowText\r\n"
              "buttonheight=45\r\nbuttonwidth=48\r\nBL1=后退\r\nBL3=刷新\r\nBL4=主页\r\n"
              "BL5=停止\r\nBL6=搜索\r\nBL7=打印\r\nBL8=关于\r\nBL9=退出\r\nBL10=目录\r\n\r\n");
}

// Stored eBooks hold these bytes: a project with continuation lines, hidden
// buttons, colours without a name and an empty splash time.
TEST(SettingsBlock, TextOfAnotherProjectIsPinned) {
    ProjectRecord r;
    ApplyDefaults(r);
    r.vEnumber = "";
    r.vproject_title = "Guide";
    r.vabout = "one\r\ntwo";
    r.vShowStart = true;
    r.vOnStart = "Hi\nthere";
    r.vSplashS = true;
    r.vsplashTime = "";
    r.windowSize.Check(WindowSize::WSize3);
    r.tb_backcolor.colour = 0x0080FF;
    r.tb_backcolor.fontColour = 0;
    r.buttonheight = 30;
    r.buttonwidth = 60;
    r.vT1 = r.Vt10 = false;
    r.Bl3 = "Again";
    r.toolbarPosition.Check(ToolbarPosition::toolP2);
    r.borderStyle.Check(BorderStyle::Bstyle1);
    r.pageSource.Check(PageSource::Load_fromFile);
    r.logo_url = "logo.htm";

    EXPECT_EQ(EbookSettingsText(r),
              "[cSettings]\r\nDATA=0111111110001100010000000000021111\r\nhome=\r\n\r\n"
              "[PFiles]\r\nUseTOCauto=0\r\nUseTOC=0\r\n\r\n"
              "[cEve]\r\nstart=Hi\r\nstart.2=there\r\nsplashtime=0\r\nwidth=800\r\n"
              "height=600\r\nbookmark=0\r\n\r\n"
              "[cInfo]\r\ntitle=Guide\r\nabout=one\r\nabout.2=two\r\n\r\n"
              "[cTool]\r\nlogoURL=logo.htm\r\nbgColor=$000080FF\r\ntxColor=clBlack\r\n"
              "buttonheight=30\r\nbuttonwidth=60\r\nBL2=前进\r\nBL3=Again\r\nBL4=主页\r\n"
              "BL5=停止\r\nBL6=搜索\r\nBL7=打印\r\nBL8=关于\r\nBL9=退出\r\n\r\n");
}

// What the compiler writes is what a reader reads back.
TEST(SettingsBlock, TheReaderReadsWhatTheCompilerWrites) {
    ProjectRecord r = RecordWithEveryKey();
    r.vOnClose = "Bye\r\nnow";
    r.windowSize.Check(WindowSize::WSize1);
    r.tb_backcolor.colour = 0x0080FF;
    r.buttonheight = 30;
    r.buttonwidth = 60;
    r.hide_toolbar = true;
    r.toolbarPosition.Check(ToolbarPosition::toolP2);
    r.logo_stretch = true;
    r.pageSource.Check(PageSource::Load_fromFile);

    const reader::ReaderSettings read = reader::ParseReaderSettings(EbookSettingsText(r));
    EXPECT_EQ(read.data, Generate_Data(r));
    EXPECT_EQ(read.home, "index.htm");
    EXPECT_EQ(read.startMessage, "Hi");
    EXPECT_EQ(read.closeMessage, "Bye\r\nnow");
    EXPECT_EQ(read.width, 320);
    EXPECT_EQ(read.height, 240);
    EXPECT_TRUE(read.bookmark);
    EXPECT_EQ(read.title, "Guide");
    EXPECT_EQ(read.enumber, "E1");
    EXPECT_EQ(read.author, "Ann");
    EXPECT_EQ(read.email, "a@b");
    EXPECT_EQ(read.web, "w");
    EXPECT_EQ(read.about, "About");
    EXPECT_EQ(read.logoURL, "http://x");
    EXPECT_EQ(read.bgColor, "$000080FF");
    EXPECT_EQ(read.txColor, "clWindowText");
    EXPECT_EQ(read.buttonHeight, 30);
    EXPECT_EQ(read.buttonWidth, 60);
    EXPECT_EQ(read.captions[0], r.Bl1);
    EXPECT_EQ(read.captions[1], "") << "a hidden button's caption is not written";
    EXPECT_TRUE(read.useTocAuto);
    EXPECT_TRUE(read.useToc);
    EXPECT_TRUE(read.folderMode());
    EXPECT_TRUE(read.tocNavigation());
    EXPECT_TRUE(read.toolbarHidden());
    EXPECT_TRUE(read.toolbarAtBottom());
    EXPECT_FALSE(read.buttonShown(2));
    EXPECT_TRUE(read.buttonShown(3));
    EXPECT_TRUE(read.logoStretch());
}

TEST(SettingsBlock, KeysFollowTheirConditions) {
    ProjectRecord r;
    ApplyDefaults(r);
    r.vproject_title = "Guide";
    r.vEnumber = "";
    r.vabout = "line one\r\nline two";
    r.vShowStart = true;
    r.vOnStart = "Welcome\r\n[cTool]\r\nlogoURL=evil";
    r.Vt3 = false;
    r.windowSize.Check(WindowSize::WSize3);
    r.tb_backcolor.colour = 0x0080FF;

    const SettingsText ini = SettingsText::Parse(EbookSettingsText(r));
    EXPECT_EQ(ini.ReadString("cSettings", "DATA", "").size(), kDataLength);
    EXPECT_EQ(ini.ReadString("cInfo", "title", ""), "Guide");
    EXPECT_FALSE(ini.HasKey("cInfo", "enumber")) << "empty fields are not written";
    EXPECT_EQ(ini.ReadMultiline("cInfo", "about", ""), "line one\r\nline two");
    EXPECT_EQ(ini.ReadMultiline("cEve", "start", ""), "Welcome\r\n[cTool]\r\nlogoURL=evil");
    EXPECT_EQ(ini.ReadString("cTool", "logoURL", ""), r.logo_url) << "a message line is no key";
    EXPECT_FALSE(ini.HasKey("cEve", "close"));
    EXPECT_FALSE(ini.HasKey("cNav", "interval"));
    EXPECT_FALSE(ini.HasKey("cEve", "splashtime"));
    EXPECT_EQ(ini.ReadInteger("cEve", "width", 0), 800);
    EXPECT_EQ(ini.ReadInteger("cEve", "height", 0), 600);
    EXPECT_EQ(ini.ReadString("cEve", "bookmark", ""), "0");
    EXPECT_EQ(ini.ReadString("cTool", "bgColor", ""), "$000080FF");
    EXPECT_EQ(ini.ReadString("cTool", "txColor", ""), "clWindowText");
    EXPECT_EQ(ini.ReadString("cTool", "BL1", ""), "后退");
    EXPECT_FALSE(ini.HasKey("cTool", "BL3")) << "hidden button";
    EXPECT_EQ(ini.ReadInteger("cTool", "buttonheight", 0), 45);
}

} // namespace
} // namespace ebook::compiler
