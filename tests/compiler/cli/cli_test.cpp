// ebook-compile as a user runs it: exit status, messages on stderr, and the
// eBook it writes.
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/compression.h"
#include "container/data_flags.h"
#include "container/ebook_layout.h"
#include "container/settings_text.h"
#include "tests/support/fixtures.h"
#include "treeview/toc_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ebook::compiler {
namespace {

namespace fs = std::filesystem;
using test::FolderNames;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::string Quote(const std::string &arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct Outcome {
    int exitCode = -1;
    std::string errors; // stderr
};

class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteFile(fakeReader(), test::FakeReaderProgram());
        fs::create_directories(temp / "out");
    }
    // Runs in English unless `messages` names another language.
    Outcome Run(const std::vector<std::string> &args,
                const std::string &messages = "en_US.UTF-8") const {
        std::string command = "env -u LC_ALL LC_MESSAGES=" + messages + " " + Quote(EBOOK_COMPILE);
        for (const std::string &a : args)
            command += " " + Quote(a);
        command += " 2>" + Quote((temp / "stderr.txt").string()) + " >/dev/null";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(temp / "stderr.txt")};
    }
    fs::path fakeReader() const { return temp / "reader"; }
    // A project over temp/site with home page start.htm, saved at `file`;
    // `change` sets more before the save.
    std::string SaveProject(const fs::path &file,
                            const std::function<void(ProjectRecord &)> &change = {}) const {
        Project project;
        ApplyDefaults(project);
        project.files.ChooseProjectFolder(project.record, (temp / "site").string());
        project.record.vproject_homefile = "start.htm";
        project.record.projectPath = file;
        if (change)
            change(project.record);
        fs::create_directories(file.parent_path());
        save2qvo(project);
        return file.string();
    }
    std::string out(const std::string &name) const { return (temp / "out" / name).string(); }

    TempFolder temp;
};

std::set<std::string> BlockNames(const Bytes &ebook, std::size_t readerSize) {
    std::set<std::string> names;
    const BlockIndex index(BytesView(ebook).substr(readerSize));
    for (const BlockIndex::Entry &e : index.entries())
        names.emplace(e.storedName);
    return names;
}

TEST_F(Cli, SampleBookFromItsFolder) {
    const Outcome o =
        Run({"--folder", EBOOK_SAMPLE, "--home", "01-welcome.htm", "--title", "A Walk by the River",
             "--toc", "--show-toc", "--folder-mode", "--icon", EBOOK_SAMPLE ".ico", "--output",
             out("sample.exe"), "--reader", fakeReader().string()});
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_NE(o.errors.find("\neBook created\n"), std::string::npos)
        << "progress and status on stderr";
    EXPECT_EQ(o.errors.find("电子书"), std::string::npos) << "no Chinese line under English";

    const Bytes book = ReadFile(out("sample.exe"));
    const Bytes reader = ReadFile(fakeReader());
    EXPECT_EQ(book.substr(0, reader.size()), reader);
    EXPECT_EQ(BlockNames(book, reader.size()),
              (std::set<std::string>{"XSE1.QVOC", "XTOC.QVOC", "01-WELCOME.HTM", "02-FORD.HTM",
                                     "03-TEAHOUSE.HTM", "04-ABOUT.HTM", "CSS/STYLE.CSS",
                                     "JS/BOOK.JS", "IMAGES/COVER.SVG", "IMAGES/COMPASS.PNG",
                                     "IMAGES/TILE.BMP", "ICON.QVOC", "XEND.QVOC"}));
    BlockBuffer blocks(book);
    EXPECT_EQ(blocks.GetBlock("images/tile.bmp"),
              ReadFile(fs::path(EBOOK_SAMPLE) / "images" / "tile.bmp"));
    EXPECT_EQ(blocks.GetBlock(blocks::Icon), ReadFile(EBOOK_SAMPLE ".ico"));
    const SettingsText settings = SettingsText::Parse(blocks.GetBlock(blocks::Settings));
    EXPECT_EQ(settings.ReadString("cSettings", "home", ""), "01-welcome.htm");
    EXPECT_EQ(settings.ReadString("cInfo", "title", ""), "A Walk by the River");
    EXPECT_TRUE(settings.ReadBool("PFiles", "UseTOC", false));
    EXPECT_TRUE(settings.ReadBool("PFiles", "UseTOCauto", false));
    EXPECT_TRUE(DataFlagIs(settings.ReadString("cSettings", "DATA", ""), DataPos::FolderMode));

    std::vector<std::pair<std::string, std::string>> entries;
    for (const TocNode &n : LoadTocStream(blocks.GetBlock(blocks::Toc)).roots) {
        const TocNodeData d = TocNodeData::Unpack(*n.data);
        entries.emplace_back(d.caption, d.page);
    }
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{
                           {"A Walk by the River", "01-welcome.htm"},
                           {"Morning: the stones of the ford", "02-ford.htm"},
                           {"第二章：江边的茶馆", "03-teahouse.htm"},
                           {"About this book", "04-about.htm"}}))
        << "titles in the order of the file list";
}

TEST_F(Cli, SameFolderAndEnumberGiveByteIdenticalEbooks) {
    auto build = [&](const std::string &name, const std::string &enumber) {
        const Outcome o =
            Run({"--folder", EBOOK_SAMPLE, "--home", "01-welcome.htm", "--toc", "--enumber",
                 enumber, "--output", out(name), "--reader", fakeReader().string(), "--quiet"});
        EXPECT_EQ(o.exitCode, 0) << o.errors;
        return ReadFile(out(name));
    };
    const Bytes first = build("one.exe", "978-7-1234-5678-9");
    EXPECT_EQ(build("two.exe", "978-7-1234-5678-9"), first);
    EXPECT_NE(build("three.exe", "another"), first);
    const SettingsText settings =
        SettingsText::Parse(BlockBuffer(first).GetBlock(blocks::Settings));
    EXPECT_EQ(settings.ReadString("cInfo", "enumber", ""), "978-7-1234-5678-9");
}

// A folder-mode book writes folded names: a file "data" beside a folder
// "Data/" cannot both be written, and the build says which one is lost.
TEST_F(Cli, FolderModeNamesFilesFoldingOntoAFolder) {
    const fs::path site = temp / "site";
    WriteFile(site / "index.htm", "<p>home</p>");
    WriteFile(site / "data", "a file");
    WriteFile(site / "Data" / "page.htm", "<p>page</p>");
    for (const bool folderMode : {false, true}) {
        std::vector<std::string> args = {"--folder", site.string(),
                                         "--home",   "index.htm",
                                         "--output", out(folderMode ? "f.exe" : "m.exe"),
                                         "--reader", fakeReader().string()};
        if (folderMode)
            args.push_back("--folder-mode");
        const Outcome o = Run(args);
        EXPECT_EQ(o.exitCode, 0) << o.errors;
        EXPECT_EQ(o.errors.find("warning: ") != std::string::npos, folderMode) << o.errors;
        if (folderMode)
            EXPECT_NE(o.errors.find("the eBook cannot write it to its temporary folder"),
                      std::string::npos)
                << o.errors;
    }
}

// Names a Linux folder may hold but a Windows file system reads otherwise:
// built, and named in a warning whenever a reader would write them out
// (Windows target or folder mode); --strict fails on them.
TEST_F(Cli, NamesUnsafeOnWindowsAreWarnedForWindowsAndFolderMode) {
    const fs::path site = temp / "site";
    WriteFile(site / "index.htm", "<p>home</p>");
    WriteFile(site / "..\\..\\esc.htm", "escape");
    WriteFile(site / "con.htm", "device");
    WriteFile(site / "a:b.htm", "stream");
    WriteFile(site / "index.htm.", "trailing dot");
    struct Row {
        const char *label;
        std::vector<std::string> extra;
        bool warned;
        int exitCode;
    };
    const Row rows[] = {
        {"linux memory", {}, false, 0},
        {"linux folder", {"--folder-mode"}, true, 0},
        {"windows memory", {"--target", "windows"}, true, 0},
        {"windows folder", {"--target", "windows", "--folder-mode"}, true, 0},
        {"windows strict", {"--target", "windows", "--strict"}, true, 3},
    };
    for (const Row &row : rows) {
        std::vector<std::string> args = {"--folder",  site.string(),        "--home",
                                         "index.htm", "--output",           out("w.exe"),
                                         "--reader",  fakeReader().string()};
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        const Outcome o = Run(args);
        EXPECT_EQ(o.exitCode, row.exitCode) << row.label << "\n" << o.errors;
        for (const char *name : {"..\\..\\esc.htm", "con.htm", "a:b.htm", "index.htm."}) {
            const std::string line =
                "warning: " + (site / name).string() + ": not a safe file name";
            EXPECT_EQ(o.errors.find(line) != std::string::npos, row.warned)
                << row.label << ": " << name << "\n"
                << o.errors;
        }
        EXPECT_EQ(o.errors.find("index.htm: not a safe"), std::string::npos) << o.errors;
        // Built all the same: the reader itself skips what it cannot write.
        EXPECT_EQ(BlockBuffer(ReadFile(out("w.exe"))).GetBlock("..\\..\\esc.htm"), "escape")
            << row.label;
    }
    const Outcome o = Run({"--folder", site.string(), "--home", "index.htm", "--output",
                           out("w.exe"), "--reader", fakeReader().string(), "--target", "windows"});
    EXPECT_NE(o.errors.find("con.htm: not a safe file name on Windows (the reserved device name "
                            "con.htm)"),
              std::string::npos)
        << o.errors;
}

TEST_F(Cli, ProjectFileWithItsOwnOutput) {
    test::WriteSite(temp / "site", {{"start.htm", "<title>Start</title>"}, {"pics/a.png", "png"}});
    Project project;
    ApplyDefaults(project);
    project.files.ChooseProjectFolder(project.record, (temp / "site").string());
    project.record.vproject_homefile = "start.htm";
    project.record.vSave_dir = (temp / "out").string() + "/";
    project.record.Vcompile_file = "fromproject";
    project.record.projectPath = temp / "book.qvo";
    save2qvo(project);

    const Outcome o = Run({(temp / "book.qvo").string(), "--reader", fakeReader().string()});
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    BlockBuffer book(ReadFile(out("fromproject")));
    EXPECT_EQ(book.GetBlock("START.HTM"), "<title>Start</title>");
    EXPECT_EQ(book.GetBlock("pics/a.png"), "png");

    ASSERT_EQ(Run({(temp / "book.qvo").string(), "--output", out("elsewhere.exe"), "--reader",
                   fakeReader().string()})
                  .exitCode,
              0);
    EXPECT_TRUE(fs::exists(out("elsewhere.exe")));
}

// A project without an output folder: the eBook goes beside the project file;
// an existing one stays unless --force or --output says to replace it.
TEST_F(Cli, ProjectWithoutOutputFolderWritesBesideItAndReplacesOnlyWhenTold) {
    test::WriteSite(temp / "site", {{"start.htm", "<p>one</p>"}});
    SaveProject(temp / "books" / "book.qvo");
    const fs::path written = temp / "books" / "eBook";

    // Relative to the working folder, as typed in a terminal.
    const std::string command = "cd " + Quote((temp / "books").string()) + " && " +
                                Quote(EBOOK_COMPILE) + " book.qvo --reader " +
                                Quote(fakeReader().string()) + " 2>" +
                                Quote((temp / "stderr.txt").string());
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(temp / "stderr.txt");
    ASSERT_TRUE(fs::is_regular_file(written));
    EXPECT_NE(ReadFile(temp / "stderr.txt").find("wrote " + written.string()), std::string::npos)
        << ReadFile(temp / "stderr.txt");

    WriteFile(written, "the author's own file");
    const Outcome kept =
        Run({(temp / "books" / "book.qvo").string(), "--reader", fakeReader().string()});
    EXPECT_EQ(kept.exitCode, 1);
    EXPECT_NE(kept.errors.find(written.string() + " already exists; give --force"),
              std::string::npos)
        << kept.errors;
    EXPECT_EQ(ReadFile(written), "the author's own file");

    const Outcome forced =
        Run({(temp / "books" / "book.qvo").string(), "--force", "--reader", fakeReader().string()});
    ASSERT_EQ(forced.exitCode, 0) << forced.errors;
    EXPECT_EQ(BlockBuffer(ReadFile(written)).GetBlock("START.HTM"), "<p>one</p>");
}

TEST_F(Cli, LinkCheckRunsWithTheBuildAndAlone) {
    test::WriteSite(temp / "site", {{"index.htm", "<a href='Next.htm'>\n<img src='gone.png'>"},
                                    {"next.htm", "<a href='index.htm#top'>"}});
    const std::vector<std::string> site = {"--folder", (temp / "site").string(),
                                           "--home",   "index.htm",
                                           "--reader", fakeReader().string()};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = site;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const std::string problem =
        "by kind: missing file 1\nindex.htm:2: missing file: gone.png (gone.png)\n";
    const std::string summary = "link check: 2 pages and style sheets, 3 addresses: 1 problem\n";

    Outcome o = Run(with({"--output", out("book.exe")}));
    EXPECT_EQ(o.exitCode, 0) << "problems alone do not fail a build";
    EXPECT_NE(o.errors.find(problem + summary), std::string::npos) << o.errors;
    EXPECT_TRUE(fs::exists(out("book.exe")));

    o = Run(with({"--check-only", "--strict", "--quiet", "--report", out("links.json")}));
    EXPECT_EQ(o.exitCode, 3);
    EXPECT_EQ(o.errors, problem) << "--quiet keeps the problems, drops the summary";
    EXPECT_NE(ReadFile(out("links.json")).find(R"("kind": "missing-file", "problem": true)"),
              std::string::npos);
    EXPECT_EQ(FolderNames(temp / "out"), (std::vector<std::string>{"book.exe", "links.json"}))
        << "--check-only writes no eBook";

    test::WriteFile(temp / "site" / "index.htm", "<a href='next.htm'>");
    o = Run(with({"--check-only", "--strict"}));
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_NE(o.errors.find("no problems"), std::string::npos) << o.errors;
}

// Script the Windows reader's engine cannot run is named for Windows eBooks
// only, as a problem that --strict fails on.
TEST_F(Cli, ScriptIe11CannotRunIsNamedForWindows) {
    test::WriteSite(temp / "site", {{"index.htm", "<p>home</p>\n<script>go(() => 1)</script>"}});
    const std::vector<std::string> site = {"--folder",  (temp / "site").string(), "--home",
                                           "index.htm", "--check-only",           "--strict"};
    const std::string line = "index.htm:2: script or style IE11 cannot run (arrow function at "
                             "line 2)\n";
    Outcome o = Run(site);
    EXPECT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_EQ(o.errors.find("IE11"), std::string::npos) << o.errors;
    std::vector<std::string> windows = site;
    windows.insert(windows.end(), {"--target", "windows"});
    o = Run(windows);
    EXPECT_EQ(o.exitCode, 3) << o.errors;
    EXPECT_NE(o.errors.find("by kind: script or style IE11 cannot run 1\n" + line),
              std::string::npos)
        << o.errors;
    // A build for Windows names it too, and the eBook is written.
    windows = {"--folder", (temp / "site").string(),
               "--home",   "index.htm",
               "--target", "windows",
               "--output", out("w.exe"),
               "--reader", fakeReader().string()};
    o = Run(windows);
    EXPECT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_NE(o.errors.find(line), std::string::npos) << o.errors;
    EXPECT_TRUE(fs::exists(out("w.exe")));
}

struct Failure {
    const char *name;
    std::vector<std::string> (*args)(const fs::path &temp);
    int exitCode;
    std::string message; // "$T" stands for the temporary folder
};

class CliFailures : public Cli, public ::testing::WithParamInterface<Failure> {};

TEST_P(CliFailures, ExitWithAClearMessage) {
    const Failure &f = GetParam();
    WriteFile(temp / "old.qvo",
              EncodeBlock(blocks::ProjectSettings, CompressBytes("[APP]\r\nVersion=299\r\n")));
    const Outcome o = Run(f.args(temp.path()));
    EXPECT_EQ(o.exitCode, f.exitCode);
    std::string message = f.message;
    for (std::size_t at; (at = message.find("$T")) != std::string::npos;)
        message.replace(at, 2, temp.path().string());
    EXPECT_NE(o.errors.find(message), std::string::npos) << o.errors;
    EXPECT_FALSE(fs::exists(temp / "out" / "x.exe"));
}

std::vector<std::string> FolderArgs(const fs::path &temp, std::vector<std::string> more) {
    std::vector<std::string> args = {"--folder", EBOOK_SAMPLE, "--reader",
                                     (temp / "reader").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailures,
    ::testing::Values(
        Failure{"NothingToBuild", [](const fs::path &) { return std::vector<std::string>{}; }, 2,
                "ebook-compile: no project file and no --folder given"},
        Failure{"UnknownOption",
                [](const fs::path &) { return std::vector<std::string>{"--bogus"}; }, 2,
                "unknown option --bogus"},
        Failure{"OptionWithoutValue",
                [](const fs::path &) {
                    return std::vector<std::string>{"a.qvo", "--output"};
                },
                2, "option --output needs a value"},
        Failure{"FolderWithoutHome",
                [](const fs::path &t) {
                    return FolderArgs(t, {"--output", (t / "out" / "x.exe").string()});
                },
                2, "--folder needs --home PAGE"},
        Failure{"FolderWithoutOutput",
                [](const fs::path &t) {
                    return FolderArgs(t, {"--home", "index.htm"});
                },
                2, "--folder needs --output FILE"},
        Failure{"FolderOptionsWithProject",
                [](const fs::path &) {
                    return std::vector<std::string>{"a.qvo", "--toc"};
                },
                2,
                "--home, --title, --enumber, --toc, --folder-mode and --last-page go with "
                "--folder"},
        Failure{
            "MissingProject",
            [](const fs::path &t) { return std::vector<std::string>{(t / "none.qvo").string()}; },
            1, "ebook-compile: error: cannot open file $T/none.qvo"},
        Failure{
            "RefusedProject",
            [](const fs::path &t) { return std::vector<std::string>{(t / "old.qvo").string()}; }, 1,
            "cannot build project $T/old.qvo: written by an old version that this version "
            "cannot read"},
        Failure{"MissingHomePage",
                [](const fs::path &t) {
                    return FolderArgs(
                        t, {"--home", "nothere.htm", "--output", (t / "out" / "x.exe").string()});
                },
                1, "the home page nothere.htm is not a file in " EBOOK_SAMPLE},
        Failure{"UnwritableOutput",
                [](const fs::path &t) {
                    return FolderArgs(
                        t, {"--home", "01-welcome.htm", "--output", (t / "no" / "x.exe").string()});
                },
                1, "the output folder $T/no does not exist"},
        Failure{"OutputInsideTheFolder",
                [](const fs::path &t) {
                    return FolderArgs(
                        t, {"--home", "01-welcome.htm", "--output", EBOOK_SAMPLE "/x.exe"});
                },
                1, "the eBook cannot be written into the project folder it is built from"},
        Failure{"IconNotIco",
                [](const fs::path &t) {
                    return FolderArgs(t, {"--home", "01-welcome.htm", "--icon",
                                          (t / "book.ICO").string(), "--output",
                                          (t / "out" / "x.exe").string()});
                },
                1, "$T/book.ICO is not an icon file (.ico)"},
        Failure{"NoReaderProgram",
                [](const fs::path &t) {
                    return std::vector<std::string>{"--folder", EBOOK_SAMPLE,
                                                    "--home",   "01-welcome.htm",
                                                    "--output", (t / "out" / "x.exe").string(),
                                                    "--reader", (t / "missing-reader").string()};
                },
                1, "cannot open file $T/missing-reader"}),
    [](const auto &info) { return std::string(info.param.name); });

// A site large enough that a build takes a while: incompressible files.
fs::path SlowSite(const fs::path &folder) {
    std::mt19937_64 random(11);
    std::vector<std::pair<std::string, Bytes>> files = {{"index.htm", "<title>Home</title>"}};
    for (int i = 0; i < 24; ++i) {
        Bytes noise(256 * 1024, '\0');
        for (std::size_t at = 0; at < noise.size(); at += 8) {
            const std::uint64_t r = random();
            std::memcpy(&noise[at], &r, 8);
        }
        files.emplace_back("data/" + std::to_string(i) + ".bin", std::move(noise));
    }
    return test::WriteSite(folder, files);
}

extern "C" char **environ;

// Starts ebook-compile without waiting for it.
pid_t Start(const std::vector<std::string> &args, const fs::path &errors) {
    std::vector<std::string> all = {EBOOK_COMPILE};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    posix_spawn(&pid, EBOOK_COMPILE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// kill -9 wherever the build stands: the output is the previous eBook or the
// complete new one, never anything between; the part file a killed build
// leaves is removed by the next build.
TEST_F(Cli, KillNineAtAnyPointKeepsThePreviousEbook) {
    const fs::path site = SlowSite(temp / "site");
    const std::vector<std::string> args = {
        "--folder", site.string(),   "--home",   "index.htm",           "--enumber", "1",
        "--output", out("book.exe"), "--reader", fakeReader().string(), "--jobs",    "1"};
    const Bytes previous = "the previous eBook";
    WriteFile(out("book.exe"), previous);
    ASSERT_EQ(Run(args).exitCode, 0);
    const Bytes complete = ReadFile(out("book.exe"));
    ASSERT_GT(complete.size(), 24u * 256 * 1024);

    for (int delayMs : {0, 10, 40, 100, 200}) {
        WriteFile(out("book.exe"), previous);
        const pid_t pid = Start(args, temp / "stderr.txt");
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const Bytes now = ReadFile(out("book.exe"));
        EXPECT_TRUE(now == previous || now == complete) << "killed after " << delayMs << " ms";
        for (const std::string &name : FolderNames(temp / "out"))
            EXPECT_TRUE(name == "book.exe" || name.rfind(".book.exe.part-", 0) == 0) << name;
    }
    ASSERT_EQ(Run(args).exitCode, 0);
    EXPECT_EQ(ReadFile(out("book.exe")), complete);
    EXPECT_EQ(FolderNames(temp / "out"), std::vector<std::string>{"book.exe"})
        << "stale part files are gone";
}

TEST_F(Cli, SigtermAndSigintEndTheBuildPromptlyWithoutAPartFile) {
    const fs::path site = SlowSite(temp / "site");
    for (int signal : {SIGTERM, SIGINT}) {
        WriteFile(out("book.exe"), "the previous eBook");
        const pid_t pid = Start({"--folder", site.string(), "--home", "index.htm", "--output",
                                 out("book.exe"), "--reader", fakeReader().string(), "--jobs", "1"},
                                temp / "stderr.txt");
        ASSERT_GT(pid, 0);
        // Wait until the build has begun writing its part file.
        for (int i = 0; i < 400 && FolderNames(temp / "out").size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue; // finished before the signal came
        EXPECT_TRUE(WIFEXITED(status)) << "ends by itself, not by the signal";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_NE(ReadFile(temp / "stderr.txt").find("is unchanged"), std::string::npos)
            << ReadFile(temp / "stderr.txt");
        EXPECT_EQ(ReadFile(out("book.exe")), "the previous eBook");
        EXPECT_EQ(FolderNames(temp / "out"), std::vector<std::string>{"book.exe"});
    }
}

TEST_F(Cli, OutsideEntriesOfAProjectFileAreRefusedUnlessAllowed) {
    test::WriteSite(temp / "site", {{"start.htm", "<title>Start</title>"}});
    WriteFile(temp / "secret.txt", "not part of the site");
    Project project;
    ApplyDefaults(project);
    project.files.ChooseProjectFolder(project.record, (temp / "site").string());
    project.record.vproject_homefile = "start.htm";
    auto node = std::make_unique<TreeNode>();
    node->data.Name = "secret.txt";
    node->data.FullPath = (temp / "site").string() + "/../secret.txt";
    node->data.SizeText = "1 KB";
    node->checkType = CheckType::TriStateCheckBox;
    node->checkState = CheckState::Checked;
    project.files.tree().roots().front()->AddChild(std::move(node));
    project.record.projectPath = temp / "book.qvo";
    save2qvo(project);

    const std::vector<std::string> args = {(temp / "book.qvo").string(), "--output",
                                           out("book.exe"), "--reader", fakeReader().string()};
    Outcome o = Run(args);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.errors.find("the file list names files outside the project folder " +
                            (temp / "site").string() + ":\n  " + (temp / "site").string() +
                            "/../secret.txt\n(--allow-outside builds them)"),
              std::string::npos)
        << o.errors;
    EXPECT_FALSE(fs::exists(out("book.exe")));

    std::vector<std::string> allowed = args;
    allowed.push_back("--allow-outside");
    o = Run(allowed);
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_EQ(BlockBuffer(ReadFile(out("book.exe"))).GetBlock("../secret.txt"),
              "not part of the site");
}

TEST_F(Cli, UnreadableFoldersStopTheBuildUnlessToldToGoOn) {
    if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "root reads every folder, and setpriv is not there to stop it";
    test::WriteSite(temp / "site", {{"index.htm", "home"}, {"locked/x.htm", "x"}});
    fs::permissions(temp / "site" / "locked", fs::perms::none);
    // As root, drop the capabilities that read past permissions.
    auto run = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {
            "--folder", (temp / "site").string(), "--home",   "index.htm",
            "--output", out("book.exe"),          "--reader", fakeReader().string(),
            "--quiet"};
        args.insert(args.end(), more.begin(), more.end());
        std::string command =
            ::geteuid() == 0 ? "/usr/bin/setpriv --bounding-set -dac_override,-dac_read_search "
                             : "";
        command += Quote(EBOOK_COMPILE);
        for (const std::string &a : args)
            command += " " + Quote(a);
        command += " 2>" + Quote((temp / "stderr.txt").string());
        const int status = std::system(command.c_str());
        return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(temp / "stderr.txt")};
    };
    const std::string warning = "ebook-compile: warning: cannot read folder " +
                                (temp / "site" / "locked").string() +
                                ": Permission denied; its files are left out";
    Outcome o = run({});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.errors.find(warning), std::string::npos) << o.errors;
    EXPECT_NE(o.errors.find("--keep-going builds without their files"), std::string::npos);
    EXPECT_FALSE(fs::exists(out("book.exe")));

    o = run({"--keep-going"});
    EXPECT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_NE(o.errors.find(warning), std::string::npos) << "warned even with --quiet";
    EXPECT_EQ(BlockBuffer(ReadFile(out("book.exe"))).GetBlock("index.htm"), "home");
    fs::permissions(temp / "site" / "locked", fs::perms::owner_all);
}

TEST_F(Cli, AnIconThatIsNoFileOrNoIconFailsBeforeAnythingIsWritten) {
    ASSERT_EQ(::mkfifo((temp / "fifo.ico").c_str(), 0600), 0);
    WriteFile(temp / "bad.ico", "not an icon");
    WriteFile(out("book.exe"), "the previous eBook");
    for (const fs::path &icon : {temp / "fifo.ico", temp / "bad.ico"}) {
        const Outcome o =
            Run({"--folder", EBOOK_SAMPLE, "--home", "01-welcome.htm", "--icon", icon.string(),
                 "--output", out("book.exe"), "--reader", fakeReader().string()});
        EXPECT_EQ(o.exitCode, 1) << icon;
        EXPECT_EQ(o.errors.find("\neBook created\n"), std::string::npos) << o.errors;
        EXPECT_EQ(ReadFile(out("book.exe")), "the previous eBook");
    }
    EXPECT_NE(Run({"--folder", EBOOK_SAMPLE, "--home", "01-welcome.htm", "--icon",
                   (temp / "fifo.ico").string(), "--output", out("book.exe"), "--reader",
                   fakeReader().string()})
                  .errors.find("fifo.ico: a FIFO, not a regular file"),
              std::string::npos);
}

struct Printed {
    int exitCode = -1;
    std::string out, errors;
};

// Runs a shell command line, keeping what it prints on stdout and stderr.
Printed RunShell(const std::string &command, const fs::path &folder) {
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    const int status =
        std::system((command + " >" + Quote(out.string()) + " 2>" + Quote(err.string())).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out), ReadFile(err)};
}

size_t Lines(const std::string &text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Under a Chinese locale the build speaks Chinese, as the window does.
TEST_F(Cli, ChineseLocaleKeepsTheBuildsChineseTexts) {
    const Outcome o = Run({"--folder", EBOOK_SAMPLE, "--home", "01-welcome.htm", "--output",
                           out("zh"), "--reader", fakeReader().string()},
                          "zh_CN.UTF-8");
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_NE(o.errors.find("\n电子书创建成功\n"), std::string::npos) << o.errors;
}

// --help names every option the parser takes; --version answers; a wrong
// command says what is wrong and where to look, not the whole help.
TEST_F(Cli, HelpVersionAndAWrongOption) {
    const Printed help = RunShell(Quote(EBOOK_COMPILE) + " --help", temp.path());
    ASSERT_EQ(help.exitCode, 0);
    const std::string usage = help.out.substr(0, help.out.find("options:"));
    for (const char *option :
         {"--output",        "--force",      "--target",         "--reader",
          "--allow-outside", "--check-only", "--strict",         "--report",
          "--folder",        "--home",       "--title",          "--enumber",
          "--toc",           "--show-toc",   "--folder-mode",    "--last-page",
          "--icon",          "--jobs",       "--quiet",          "--keep-going",
          "--help",          "--version",    "--no-search-index"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option << " not in the usage lines";
        EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos)
            << option << " not explained";
    }

    const Printed version = RunShell(Quote(EBOOK_COMPILE) + " --version", temp.path());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("ebook-compile ") + EBOOK_VERSION + "\n");

    const Printed wrong = RunShell(Quote(EBOOK_COMPILE) + " --bogus", temp.path());
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(
        wrong.errors,
        "ebook-compile: unknown option --bogus\nTry 'ebook-compile --help' for the options.\n");
    EXPECT_EQ(wrong.out, "");
}

#ifdef QCOMPILER
// The window program answers on the terminal too, without a display.
TEST_F(Cli, QCompilerAnswersHelpAndVersionWithoutADisplay) {
    const std::string bare = "env -i PATH=/usr/bin:/bin " + Quote(QCOMPILER);
    const Printed help = RunShell(bare + " --help", temp.path());
    EXPECT_EQ(help.exitCode, 0) << help.errors;
    EXPECT_NE(help.out.find("usage: QCompiler [PROJECT.qvo]"), std::string::npos) << help.out;
    const Printed version = RunShell(bare + " --version", temp.path());
    EXPECT_EQ(version.exitCode, 0) << version.errors;
    EXPECT_EQ(version.out, std::string("QCompiler ") + EBOOK_VERSION + "\n");
    const Printed wrong = RunShell(bare + " --bogus", temp.path());
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_EQ(Lines(wrong.errors), 2u) << wrong.errors;
}
#endif

// A project's eBook is named as its system names programs: no ".exe" on
// Linux (and runnable), ".exe" and autorun.inf for Windows; the file
// --output names is written as named.
TEST_F(Cli, EbookNamesFollowTheTarget) {
    test::WriteSite(temp / "site", {{"start.htm", "<p>one</p>"}});
    const std::string qvo =
        SaveProject(temp / "books" / "book.qvo", [](ProjectRecord &r) { r.autorunCD = true; });

    ASSERT_EQ(Run({qvo, "--reader", fakeReader().string()}).exitCode, 0);
    EXPECT_EQ(FolderNames(temp / "books"), (std::vector<std::string>{"book.qvo", "eBook"}));
    EXPECT_NE(fs::status(temp / "books" / "eBook").permissions() & fs::perms::owner_exec,
              fs::perms::none);

    ASSERT_EQ(Run({qvo, "--target", "windows", "--reader", fakeReader().string()}).exitCode, 0);
    EXPECT_EQ(FolderNames(temp / "books"),
              (std::vector<std::string>{"autorun.inf", "book.qvo", "eBook", "eBook.exe"}));
    EXPECT_EQ(ReadFile(temp / "books" / "autorun.inf"), "[AutoRun]\r\nOPEN=eBook.exe\r\n");

    ASSERT_EQ(Run({qvo, "--output", out("named.exe"), "--reader", fakeReader().string()}).exitCode,
              0);
    ASSERT_EQ(Run({qvo, "--output", out("plain"), "--target", "windows", "--reader",
                   fakeReader().string()})
                  .exitCode,
              0);
    EXPECT_EQ(FolderNames(temp / "out"),
              (std::vector<std::string>{"autorun.inf", "named.exe", "plain.exe"}));
}

// Files gone since the list was made: the build says so; a home page gone,
// or a project folder gone, stops it before anything is written.
TEST_F(Cli, VanishedFilesAreNamedAndAMissingHomePageOrFolderStopsTheBuild) {
    test::WriteSite(temp / "site", {{"start.htm", "<p>one</p>"}, {"two.htm", "<p>two</p>"}});
    const std::string qvo = SaveProject(temp / "book.qvo");

    fs::remove(temp / "site" / "two.htm");
    Outcome o = Run({qvo, "--output", out("book"), "--reader", fakeReader().string()});
    EXPECT_EQ(o.exitCode, 0) << o.errors;
    EXPECT_NE(o.errors.find("warning: " + (temp / "site" / "two.htm").string() +
                            " is in the file list but no longer exists"),
              std::string::npos)
        << o.errors;

    WriteFile(out("book"), "the previous eBook");
    fs::remove(temp / "site" / "start.htm");
    o = Run({qvo, "--output", out("book"), "--reader", fakeReader().string()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.errors.find("start.htm"), std::string::npos) << o.errors;
    EXPECT_EQ(ReadFile(out("book")), "the previous eBook");

    fs::remove_all(temp / "site");
    o = Run({qvo, "--output", out("book"), "--reader", fakeReader().string()});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.errors.find((temp / "site").string() + " of " + qvo + " does not exist"),
              std::string::npos)
        << o.errors;
    EXPECT_EQ(ReadFile(out("book")), "the previous eBook");
}

#ifdef EBOOK_READER
TEST_F(Cli, PackagedReaderIsTheDefault) {
    const Outcome o = Run(
        {"--folder", EBOOK_SAMPLE, "--home", "01-welcome.htm", "--output", out("packaged.exe")});
    ASSERT_EQ(o.exitCode, 0) << o.errors;
    const Bytes reader = ReadFile(EBOOK_READER);
    ASSERT_FALSE(reader.empty());
    const Bytes book = ReadFile(out("packaged.exe"));
    EXPECT_EQ(book.substr(0, reader.size()), reader);
    EXPECT_EQ(BlockBuffer(book).GetBlock("01-welcome.htm"),
              ReadFile(fs::path(EBOOK_SAMPLE) / "01-welcome.htm"));
}
#endif

} // namespace
} // namespace ebook::compiler
