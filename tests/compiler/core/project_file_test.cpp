#include "compiler/core/project_file.h"

#include "compiler/core/build_pipeline.h"

#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/recent_projects.h"
#include "container/block_buffer.h"
#include "container/compression.h"
#include "container/errors.h"
#include "container/settings_text.h"
#include "tests/support/fixtures.h"
#include "treeview/saved_tree_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ebook::compiler {
namespace {

using test::TempFolder;
using test::WriteFile;

// Every saved field away from its new-project value.
Project FullProject(const TempFolder &dir) {
    Project p;
    ApplyDefaults(p);
    ProjectRecord &r = p.record;
    int i = 0;
    for (auto name : ProjectRecord::TextNames())
        *r.Text(name) = "t" + std::to_string(++i) + "中";
    for (auto name : ProjectRecord::IntegerNames())
        *r.Integer(name) = 100 + ++i;
    for (auto name : {"UseTOCauto", "UseTOC", "Autoplay", "logo_stretch", "No_logo", "vShowStart",
                      "vShowClose", "vSplashS", "autorunCD"})
        r.SetFlag(name, true);
    for (auto name : {"BIcon2", "vT1", "Vt3", "Vt10", "searchIndex"})
        r.SetFlag(name, false);
    for (auto name : {"Bstyle5", "WSize4", "win_min", "Nav_order", "BookLast_yes", "toolP2",
                      "Cus_logo", "Load_fromFile", "Target_windows"})
        r.SetFlag(name, true);
    r.tb_backcolor = {0x00123456, static_cast<ColourValue>(0x80000005)};
    r.vproject_dir = dir.path().string();
    r.vabout = "first line\r\nsecond line\r\n[Compile]\r\nfile=evil.exe";
    r.vOnStart = "hello\r\n\r\nafter an empty line";
    r.vproject_title = "a title\r\n[Compile]\r\nfile=injected.exe";
    WriteFile(dir / "icon.ico", "ico");
    r.eBookIcon = (dir / "icon.ico").string();
    r.projectPath = dir / "book.qvo";
    p.files.Fill(ScanFolder(dir.path()));
    p.toc.AddNewEntry();
    return p;
}

void ExpectSameSavedFields(const ProjectRecord &a, const ProjectRecord &b) {
    for (auto name : ProjectRecord::TextNames()) {
        if (name != "win_w" && name != "win_h") {
            EXPECT_EQ(*a.Text(name), *b.Text(name)) << name;
        }
    }
    for (auto name : ProjectRecord::IntegerNames())
        EXPECT_EQ(*a.Integer(name), *b.Integer(name)) << name;
    for (auto name : ProjectRecord::FlagNames()) {
        if (name != "hide_toolbar") {
            EXPECT_EQ(*a.Flag(name), *b.Flag(name)) << name;
        }
    }
    EXPECT_EQ(a.tb_backcolor, b.tb_backcolor);
}

TEST(ProjectFile, SaveThenOpenRestoresEveryKeyAndBothTrees) {
    TempFolder dir;
    const Project saved = FullProject(dir);
    save2qvo(saved);

    Project opened;
    const OpenOutcome outcome = Open_qvoFile(opened, saved.record.projectPath);
    EXPECT_FALSE(outcome.refused);
    ExpectSameSavedFields(saved.record, opened.record);
    EXPECT_EQ(opened.record.projectPath, saved.record.projectPath);
    EXPECT_EQ(opened.files.tree().Count(), saved.files.tree().Count());
    EXPECT_EQ(opened.toc.tree().Count(), 1u);
    EXPECT_TRUE(opened.files.enabled());
    EXPECT_EQ(outcome.iconPicture, saved.record.eBookIcon);
    EXPECT_EQ(opened.caption, "Quirvo 电子书编译器 - V3.0  [book.qvo]");
    EXPECT_EQ(opened.record.win_w, std::to_string(opened.record.Win_w2)); // custom size chosen
}

TEST(ProjectFile, NewProjectRoundTrips) {
    TempFolder dir;
    Project saved;
    ApplyDefaults(saved);
    saved.record.projectPath = dir / "new.qvo";
    save2qvo(saved);
    Project opened;
    Open_qvoFile(opened, saved.record.projectPath);
    ExpectSameSavedFields(saved.record, opened.record);
    EXPECT_TRUE(opened.files.tree().empty());
    EXPECT_FALSE(opened.files.enabled());
}

TEST(ProjectFile, LayoutIsThreeBlocksAndKeysInTableOrder) {
    Project p;
    ApplyDefaults(p);
    const Bytes file = ProjectFileBytes(p);
    EXPECT_EQ(file.rfind("#1!#PF1\xB6", 0), 0u);
    const auto pf20 = file.find("!2!#PF1#1!#PF20\xB6");
    const auto settings = file.find("!2!#PF20#1!#SETTINGS.QVOC\xB6");
    EXPECT_NE(pf20, Bytes::npos);
    EXPECT_LT(pf20, settings);
    EXPECT_EQ(file.size() - file.rfind("!2!#SETTINGS.QVOC"), 17u);
    EXPECT_EQ(DecompressBytes(FindRawPayload(file, "PF1")), SaveTreeStream({}));

    const Bytes text = ProjectSettingsText(p);
    EXPECT_EQ(text.rfind("[APP]\r\nVersion=300\r\n\r\n[Info]\r\ntitle=\r\nenumber={", 0), 0u);
    std::size_t at = 0;
    for (const char *line :
         {"[PFiles]\r\nprojectdir=\r\nltotalfiles=0\r\nLtotalsize=0\r\nUseTOCauto=0\r\nUseTOC="
          "0\r\n\r\n",
          "[Navigation]\r\nhome=\r\nnavorder=0\r\nautoplay=0\r\ninterval=5\r\n",
          "[Wensett]\r\nBstyle1=0",
          "WSize4=0\r\nwidth=640\r\nheight=480\r\nwin_max=1\r\nwin_min=0\r\nwin_normal=0\r\n",
          "[Events]\r\nstart=0", "startmsg=这里是您的信息...\r\n",
          "splashtime=0\r\nsplashfile=\r\n", "[ToolBar]\r\ntoolP1=1\r\ntoolP2=0\r\nlogoURL=",
          "bgColor=clBtnFace\r\ntxColor=clWindowText\r\n",
          "B1=1\r\nBLabel1=后退\r\nBlogo1=\r\nB2=1\r\n", "BLabel10=目录\r\nBlogo10=\r\n\r\n",
          "[Advanced]\r\nmemory=1\r\nfile=0\r\n\r\n",
          "[Compile]\r\ndirectory=\r\nfile=eBook.exe\r\nautorun=0\r\nlinux=1\r\nwindows=0\r\n"
          "eBookIcon=默认\r\nsearchIndex=1\r\n\r\n"}) {
        const auto found = text.find(line, at);
        ASSERT_NE(found, Bytes::npos) << line;
        at = found;
    }
}

// A project file whose settings document is `settings`, with empty trees.
std::filesystem::path WriteProjectFile(const TempFolder &dir, const std::string &settings) {
    BlockBuffer buffer;
    buffer.AddTextBlock("PF1", SaveTreeStream({}));
    buffer.AddTextBlock("PF20", SaveTreeStream({}));
    if (!settings.empty())
        buffer.AddTextBlock("SETTINGS.QVOC", settings);
    const auto file = dir / "p.qvo";
    WriteFile(file, buffer.bytes());
    return file;
}

struct VersionCase {
    const char *name;
    std::string settings;
    bool refused;
    std::string reason = {}; // why, when refused
};
class ProjectVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProjectVersion, DecidesWhetherTheFileOpens) {
    TempFolder dir;
    const auto file = WriteProjectFile(dir, GetParam().settings);
    Project p;
    p.record.vproject_title = "left over";
    const OpenOutcome outcome = Open_qvoFile(p, file);
    EXPECT_EQ(outcome.refused, GetParam().refused);
    if (GetParam().refused) {
        EXPECT_EQ(outcome.message, GetParam().reason);
        EXPECT_TRUE(p.record.projectPath.empty());
        EXPECT_EQ(p.caption, "Quirvo 电子书编译器 - V3.0");
        EXPECT_EQ(p.record.vproject_title, "");
        EXPECT_EQ(p.record.vEnumber.size(), 38u);
    } else {
        EXPECT_EQ(p.record.projectPath, file);
        EXPECT_EQ(p.record.vproject_title, "T");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ProjectVersion,
    ::testing::Values(VersionCase{"v299", "[APP]\r\nVersion=299\r\n[Info]\r\ntitle=T\r\n", true,
                                  kOldProjectFile},
                      VersionCase{"v300", "[APP]\r\nVersion=300\r\n[Info]\r\ntitle=T\r\n", false},
                      VersionCase{"v301", "[APP]\r\nVersion=301\r\n[Info]\r\ntitle=T\r\n", false},
                      VersionCase{"not_a_number", "[APP]\r\nVersion=three\r\n[Info]\r\ntitle=T\r\n",
                                  true, kNotAProjectFile},
                      VersionCase{"no_version", "[Info]\r\ntitle=T\r\n", true, kNotAProjectFile},
                      VersionCase{"no_settings_block", "", true, kNotAProjectFile}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProjectFile, FilesWithoutBlocksAreRefused) {
    TempFolder dir;
    for (const auto &[content, reason] :
         {std::pair{Bytes(), kEmptyProjectFile},
          std::pair{Bytes("just some text, no blocks"), kNotAProjectFile}}) {
        WriteFile(dir / "x.qvo", content);
        Project p;
        const OpenOutcome outcome = Open_qvoFile(p, dir / "x.qvo");
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.message, reason);
    }
}

// `mib` MiB of zeros as a zlib stream of about mib * 1000 bytes. After a full
// flush deflate starts afresh, so every further MiB compresses to the same
// bytes: made in a moment, without holding the zeros.
Bytes ZerosBomb(std::size_t mib) {
    const Bytes zeros(std::size_t{1} << 20, '\0');
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const auto deflateMiB = [&](int flush) {
        Bytes out(zeros.size(), '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.data()));
        z.avail_in = flush == Z_FINISH ? 0 : static_cast<uInt>(zeros.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        out.resize(out.size() - z.avail_out);
        return out;
    };
    Bytes bomb = deflateMiB(Z_FULL_FLUSH);
    const Bytes again = deflateMiB(Z_FULL_FLUSH);
    for (std::size_t i = 1; i < mib; ++i)
        bomb += again;
    bomb += deflateMiB(Z_FINISH);
    deflateEnd(&z);
    // The check sum of all the zeros, not of the two MiB deflate saw.
    const uLong one = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef *>(zeros.data()),
                              static_cast<uInt>(zeros.size()));
    uLong sum = one;
    for (std::size_t i = 1; i < mib; ++i)
        sum = adler32_combine(sum, one, static_cast<z_off_t>(zeros.size()));
    for (int k = 0; k < 4; ++k)
        bomb[bomb.size() - 1 - k] = static_cast<char>((sum >> (8 * k)) & 0xff);
    return bomb;
}

// A block that inflates past its cap is refused as a damaged block, before
// it fills memory, and leaves the reset project.
TEST(ProjectFile, BlocksPastTheirCapAreRefused) {
    TempFolder dir;
    const std::string settings =
        "[APP]\r\nVersion=300\r\n[Info]\r\ntitle=T\r\n[PFiles]\r\nprojectdir=" +
        dir.path().string() + "\r\n";
    const Bytes emptyTree = CompressBytes(SaveTreeStream({}));
    struct Case {
        const char *bomb;
        std::size_t cap;
    };
    for (const Case c : {Case{"PF1", kProjectTreeCap}, Case{"PF20", kProjectTreeCap},
                         Case{"SETTINGS.QVOC", kProjectSettingsCap}}) {
        SCOPED_TRACE(c.bomb);
        const auto block = [&](const char *name, const Bytes &normal) {
            return std::string(name) == c.bomb ? ZerosBomb((c.cap >> 20) + 1) : normal;
        };
        BlockBuffer buffer;
        buffer.AddBlock("PF1", block("PF1", emptyTree));
        buffer.AddBlock("PF20", block("PF20", emptyTree));
        buffer.AddBlock("SETTINGS.QVOC", block("SETTINGS.QVOC", CompressBytes(settings)));
        ASSERT_LT(buffer.bytes().size(), c.cap / 500);
        WriteFile(dir / "bomb.qvo", buffer.bytes());
        Project p;
        const OpenOutcome outcome = Open_qvoFile(p, dir / "bomb.qvo");
        EXPECT_TRUE(outcome.refused);
        EXPECT_EQ(outcome.message,
                  std::string("文件已损坏，区块 ") + c.bomb + " 无法读取：解压后超过上限");
        EXPECT_TRUE(p.record.projectPath.empty());
        EXPECT_EQ(p.record.vproject_title, "");
        EXPECT_TRUE(p.files.tree().empty());
    }
}

TEST(ProjectFile, OnlyAppSectionGivesTheReadDefaults) {
    TempFolder dir;
    Project p;
    Open_qvoFile(p, WriteProjectFile(dir, "[APP]\r\nVersion=300\r\n"));
    const ProjectRecord &r = p.record;
    EXPECT_TRUE(r.borderStyle.IsChecked(BorderStyle::Bstyle3));
    EXPECT_TRUE(r.windowSize.IsChecked(WindowSize::WSize2));
    EXPECT_TRUE(r.startState.IsChecked(StartState::win_normal));
    EXPECT_TRUE(r.navigation.IsChecked(Navigation::Nav_order));
    EXPECT_EQ(r.buttonheight, 45);
    EXPECT_EQ(r.buttonwidth, 48);
    EXPECT_EQ(r.autoplay_interval, "5");
    EXPECT_EQ(r.vsplashTime, "");
    EXPECT_EQ(r.eBookIcon, "默认");
    EXPECT_EQ(r.Vcompile_file, "");
    EXPECT_EQ(r.Bl1, "");
    EXPECT_EQ(r.vOnStart, "");
    EXPECT_EQ(r.tb_backcolor, ToolbarColours{});
    EXPECT_EQ(r.win_w, "640");
}

// Files written before Windows eBooks have no target keys: they build for
// Linux, as they always did.
TEST(ProjectFile, TargetSystemReadsAsLinuxUnlessTheFileSaysWindows) {
    const struct {
        const char *compile;
        ReaderTarget target;
    } cases[] = {{"", ReaderTarget::Linux},
                 {"[Compile]\r\nautorun=1\r\n", ReaderTarget::Linux},
                 {"[Compile]\r\nlinux=0\r\nwindows=1\r\n", ReaderTarget::Windows},
                 {"[Compile]\r\nlinux=1\r\nwindows=0\r\n", ReaderTarget::Linux},
                 {"[Compile]\r\nlinux=0\r\nwindows=0\r\n", ReaderTarget::Linux}};
    for (const auto &c : cases) {
        TempFolder dir;
        Project p;
        Open_qvoFile(p, WriteProjectFile(dir, std::string("[APP]\r\nVersion=300\r\n") + c.compile));
        EXPECT_EQ(TargetOf(p.record), c.target) << c.compile;
    }
}

struct GroupCase {
    const char *name;
    std::string wensett;
    WindowSize size;
    StartState state;
};
class ProjectGroups : public ::testing::TestWithParam<GroupCase> {};

TEST_P(ProjectGroups, ReadOrderDecidesTheRadioGroups) {
    TempFolder dir;
    Project p;
    Open_qvoFile(
        p, WriteProjectFile(dir, "[APP]\r\nVersion=300\r\n[Wensett]\r\n" + GetParam().wensett));
    EXPECT_EQ(p.record.windowSize.Checked(), GetParam().size);
    EXPECT_EQ(p.record.startState.Checked(), GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, ProjectGroups,
    ::testing::Values(GroupCase{"wsize1", "WSize1=1\r\nWSize2=0\r\n", WindowSize::WSize1,
                                StartState::win_normal},
                      GroupCase{"wsize2_read_last", "WSize1=1\r\nWSize4=1\r\n", WindowSize::WSize2,
                                StartState::win_normal},
                      GroupCase{"wsize4_over_3", "WSize2=0\r\nWSize3=1\r\nWSize4=1\r\n",
                                WindowSize::WSize4, StartState::win_normal},
                      GroupCase{"maximised", "win_max=1\r\nwin_normal=0\r\n", WindowSize::WSize2,
                                StartState::win_max},
                      GroupCase{"min_over_max", "win_min=1\r\nwin_normal=0\r\n", WindowSize::WSize2,
                                StartState::win_min}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProjectFile, ReadsNamesInOtherCaseAndTrimsAroundEquals) {
    TempFolder dir;
    Project p;
    Open_qvoFile(p, WriteProjectFile(dir, "[app]\r\nVERSION=300\r\n[info]\r\nTITLE = Guide \r\n"));
    EXPECT_EQ(p.record.vproject_title, "Guide");
}

TEST(ProjectFile, NumbersBeyondThirtyTwoBitsGiveTheirDefault) {
    TempFolder dir;
    Project p;
    Open_qvoFile(p,
                 WriteProjectFile(dir, "[APP]\r\nVersion=300\r\n[Wensett]\r\nwidth=4294967936\r\n"
                                       "height=-3000000000\r\nbuttonheight=$7FFFFFFF\r\n"));
    EXPECT_EQ(p.record.Win_w2, 640);
    EXPECT_EQ(p.record.Win_h2, 480);
    EXPECT_EQ(p.record.buttonheight, 0x7FFFFFFF);
}

TEST(ProjectFile, MissingFolderAndPicturesFallBack) {
    TempFolder dir;
    Project saved = FullProject(dir);
    saved.record.vproject_dir = (dir / "gone").string();
    saved.record.eBookIcon = (dir / "gone.ico").string();
    test::WriteFile(dir / "b2.bmp", test::BmpFile(16, 16));
    saved.record.Blogo2 = (dir / "b2.bmp").string();
    saved.record.Blogo3 = (dir / "icon.ico").string(); // no BMP picture: not read
    save2qvo(saved);
    Project p;
    const OpenOutcome outcome = Open_qvoFile(p, saved.record.projectPath);
    // The lists are kept for choosing the folder again; the file list is off.
    EXPECT_TRUE(outcome.folderMissing);
    EXPECT_FALSE(outcome.fileListLoaded);
    EXPECT_EQ(p.files.tree().Count(), saved.files.tree().Count());
    EXPECT_EQ(p.toc.tree().Count(), saved.toc.tree().Count());
    EXPECT_FALSE(p.files.enabled());
    EXPECT_EQ(p.record.eBookIcon, "默认");
    EXPECT_EQ(outcome.buttonPictures[1], saved.record.Blogo2);
    EXPECT_EQ(outcome.buttonPictures[0], "");
    EXPECT_EQ(outcome.buttonPictures[2], "");
    EXPECT_TRUE(outcome.splashPreviewEnabled);
    EXPECT_EQ(outcome.splashPicture, "");
}

TEST(ProjectFile, SplashFileIsReadOnlyWithSplashOn) {
    TempFolder dir;
    Project p;
    Open_qvoFile(p,
                 WriteProjectFile(
                     dir, "[APP]\r\nVersion=300\r\n[Events]\r\nsplash=0\r\nsplashfile=a.bmp\r\n"));
    EXPECT_EQ(p.record.splashlogo_filename, "");
    EXPECT_FALSE(p.record.vSplashS);
}

TEST(ProjectFile, DamagedTreeStreamIsRefusedWithItsMessage) {
    TempFolder dir;
    BlockBuffer buffer;
    buffer.AddTextBlock("PF1", "not a tree stream");
    buffer.AddTextBlock("SETTINGS.QVOC",
                        "[APP]\r\nVersion=300\r\n[PFiles]\r\nprojectdir=" + dir.path().string() +
                            "\r\n[Compile]\r\nfile=late.exe\r\n");
    WriteFile(dir / "d.qvo", buffer.bytes());
    Project p;
    const OpenOutcome outcome = Open_qvoFile(p, dir / "d.qvo");
    EXPECT_TRUE(outcome.refused);
    EXPECT_EQ(outcome.message, "文件已损坏，区块 PF1 无法读取：不能加载树形结构，格式错误。");
    EXPECT_TRUE(p.record.projectPath.empty());
    EXPECT_EQ(p.record.vproject_dir, "") << "the reset project";
}

TEST(ProjectFile, OpenListsTheFileEvenWhenRefused) {
    TempFolder dir;
    WriteFile(dir / "bad.qvo", "no blocks");
    RecentProjects recent(dir / "QCompiler.ini");
    Project p;
    Open_qvoFile(p, dir / "bad.qvo", &recent);
    EXPECT_EQ(recent.Files(), std::vector<std::string>{(dir / "bad.qvo").string()});
}

TEST(ProjectFile, SaveNeedsAPathAndAWritableFolder) {
    TempFolder dir;
    for (const auto &path : {std::filesystem::path(), dir / "missing" / "x.qvo"}) {
        Project p;
        p.record.projectPath = path;
        try {
            save2qvo(p);
            FAIL() << "saved";
        } catch (const FileError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::CannotWrite);
            EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace ebook::compiler
