#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/mount.h>
#include <sys/stat.h>

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;

TEST(Extraction, WritesFileBlocksFoldedAndSkipsDataBlocksAndEmptyFiles) {
    test::TempFolder temp;
    const Bytes image = test::AssembleEbook(test::FakeReaderProgram(),
                                            {{blocks::ButtonPicture(1), "BM"},
                                             {blocks::Settings, "[cSettings]\r\n"},
                                             {"index.htm", "<p>home</p>"},
                                             {"a/b/c/page.htm", "deep"},
                                             {"Intro.htm", "intro"},
                                             {"empty.htm", ""},
                                             {"notes.qvoc", "skipped"},
                                             {"\xE7\x9B\xAE\xE5\xBD\x95/\xC3\xB6.htm", "umlaut"},
                                             {"index.htm", "second copy"}});
    const std::string base = ExtractFileBlocks(BlockIndex(image), temp.path());

    ASSERT_EQ(base.back(), '/');
    const fs::path folder = base;
    EXPECT_EQ(folder.parent_path().parent_path(), temp.path());
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"INDEX.HTM", "A/B/C/PAGE.HTM", "INTRO.HTM",
                                                         "\xE7\x9B\xAE\xE5\xBD\x95/\xC3\xB6.HTM"}));
    EXPECT_EQ(test::ReadFile(folder / "INDEX.HTM"), "<p>home</p>");
    EXPECT_EQ(test::ReadFile(folder / "\xE7\x9B\xAE\xE5\xBD\x95/\xC3\xB6.HTM"), "umlaut");
}

TEST(Extraction, NothingIsWrittenOutsideTheFolderAndTheReaderStillStarts) {
    test::TempFolder temp;
    const fs::path root = temp / "root";
    fs::create_directory(root);
    Bytes image = test::FakeReaderProgram();
    for (const char *name : {"../escape.htm", "a/../../escape2.htm", "/tmp/absolute.htm",
                             "a//b.htm", "dir/", "./x.htm", "a/./b.htm", ".."}) {
        AppendBlock(image, name, CompressBytes("bad"));
    }
    AppendBlock(image, "good.htm", CompressBytes("good"));
    // A marker found by chance inside a payload, with a name and a separator
    // but no end marker; and a marker with no separator before the end.
    image += "#1!#../CHANCE.HTM\xB6" + CompressBytes("x");
    AppendBlock(image, "after.htm", CompressBytes("after"));
    image += "#1!#../TAIL.HTM";

    ExtractionReport report;
    const fs::path folder = ExtractFileBlocks(BlockIndex(image), root, report);
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"GOOD.HTM", "AFTER.HTM"}));
    EXPECT_EQ(FilesBelow(temp.path()).size(), 2u);
    EXPECT_FALSE(fs::exists("/tmp/ABSOLUTE.HTM"));
    // Every real block that was passed over is named, chance markers are not.
    ASSERT_EQ(report.skipped.size(), 8u);
    EXPECT_EQ(report.skipped[0], "../ESCAPE.HTM: not a safe file name: a \"..\" component");
    EXPECT_EQ(report.skipped[2],
              "/TMP/ABSOLUTE.HTM: not a safe file name: an empty component (a rooted, UNC or "
              "doubled \"/\" name)");
}

// Names a Linux file system takes but Windows reads otherwise are skipped
// and listed on Linux too: the same eBook behaves alike on both systems. A
// trailing dot is dropped by Windows, so "INDEX.HTM." would replace the home
// page there.
TEST(Extraction, WindowsOnlyHazardsAreSkippedAndListedHereToo) {
    test::TempFolder temp;
    const Bytes image =
        test::AssembleEbook(test::FakeReaderProgram(), {{"index.htm.", "not the home page"},
                                                        {"index.htm", "<p>home</p>"},
                                                        {"..\\..\\esc.htm", "escape"},
                                                        {"z:\\tmp\\esc.htm", "escape"},
                                                        {"con", "device"},
                                                        {"a.htm:stream", "stream"}});
    ExtractionReport report;
    const fs::path folder = ExtractFileBlocks(BlockIndex(image), temp.path(), report);
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"INDEX.HTM"}));
    EXPECT_EQ(test::ReadFile(folder / "INDEX.HTM"), "<p>home</p>");
    std::vector<std::string> names;
    for (const std::string &line : report.skipped)
        names.push_back(line.substr(0, line.find(": not a safe file name: ")));
    EXPECT_EQ(names, (std::vector<std::string>{"INDEX.HTM.", "..\\..\\ESC.HTM", "Z:\\TMP\\ESC.HTM",
                                               "CON", "A.HTM:STREAM"}));
}

// A block that cannot be written is skipped and named, with the reason; the
// blocks behind it, the home page among them, are still written.
TEST(Extraction, UnwritableBlocksAreSkippedAndListed) {
    test::TempFolder temp;
    Bytes image = test::AssembleEbook(test::FakeReaderProgram(),
                                      {{"data", "a file"},
                                       {"DATA/page.htm", "a folder where the file is"},
                                       {Bytes(300, 'L') + ".htm", "name too long"}});
    AppendBlock(image, "bad.htm", "not zlib");
    AppendBlock(image, "index.htm", CompressBytes("<p>home</p>"));
    ExtractionReport report;
    const fs::path folder = ExtractFileBlocks(BlockIndex(image), temp.path(), report);
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"DATA", "INDEX.HTM"}));
    ASSERT_EQ(report.skipped.size(), 3u);
    EXPECT_EQ(report.skipped[0], "DATA/PAGE.HTM: cannot create folder DATA: File exists");
    EXPECT_NE(report.skipped[1].find("File name too long"), std::string::npos) << report.skipped[1];
    EXPECT_EQ(report.skipped[2], "BAD.HTM: cannot decompress: data error");
    EXPECT_FALSE(report.diskFull);
}

// A disk that fills up stops the extraction: no half file stays behind, and
// the report says where it stopped. A 1 MiB file system stands in for the
// full disk (mounting one needs root; elsewhere the test is skipped).
TEST(Extraction, AFullDiskStopsWithAReport) {
    test::TempFolder temp;
    const fs::path small = temp / "small";
    fs::create_directory(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    // 64 MiB of zeros in 64 KiB: inflated piece by piece, never whole.
    const Bytes image = test::AssembleEbook(test::FakeReaderProgram(),
                                            {{"index.htm", "<p>home</p>"},
                                             {"big.bin", Bytes(std::size_t{64} << 20, '\0')},
                                             {"after.htm", "after"}});
    ExtractionReport report;
    const fs::path folder = ExtractFileBlocks(BlockIndex(image), small, report);
    EXPECT_TRUE(report.diskFull);
    ASSERT_EQ(report.skipped.size(), 1u);
    EXPECT_EQ(report.skipped[0], "BIG.BIN: cannot write BIG.BIN: No space left on device");
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"INDEX.HTM"}));
}

// 300,000 chance start markers, each with a name and a separator, inside a
// payload and again before the first block: extraction passes over them
// without a search to the end of the image for each (which took minutes).
TEST(Extraction, ChanceMarkersCostNoSearchEach) {
    test::TempFolder temp;
    Bytes markers;
    for (int i = 0; i < 150000; ++i)
        markers += "#1!#N" + std::to_string(i) + "\xB6";
    Bytes image = test::FakeReaderProgram() + markers;
    AppendBlock(image, "index.htm", CompressBytes("<p>home</p>"));
    AppendBlock(image, "markers.txt", CompressBytes(markers, 0)); // stored: markers stay
    AppendBlock(image, "after.htm", CompressBytes("after"));
    const BlockIndex index(image);
    ASSERT_GE(index.starts().size(), 299000u);
    ExtractionReport report;
    const fs::path folder = ExtractFileBlocks(index, temp.path(), report);
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"INDEX.HTM", "MARKERS.TXT", "AFTER.HTM"}));
    EXPECT_EQ(test::ReadFile(folder / "MARKERS.TXT"), markers);
    EXPECT_TRUE(report.skipped.empty());
}

TEST(Extraction, BookWithoutFilesGivesAnEmptyFolder) {
    test::TempFolder temp;
    const fs::path folder = ExtractFileBlocks(BlockIndex(test::FakeReaderProgram()), temp.path());
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(TempFolder, FreshPrivateAndNeverReused) {
    test::TempFolder temp;
    std::set<fs::path> made;
    for (int i = 0; i < 50; ++i) {
        const fs::path folder = MakeFreshTempFolder(temp.path());
        EXPECT_TRUE(made.insert(folder).second);
        const std::string name = folder.filename().string();
        EXPECT_EQ(name.rfind("TMP", 0), 0u) << name;
        EXPECT_NE(name.find('-'), std::string::npos) << name;
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_TRUE(fs::is_empty(folder));
    }
}

TEST(TempFolder, UnusableRootIsAFileError) {
    try {
        MakeFreshTempFolder("/no/such/root");
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::CannotCreateFolder);
        EXPECT_EQ(std::string(e.what()).rfind("cannot create folder /no/such/root/TMP", 0), 0u);
    }
}

struct NameCase {
    const char *label;
    const char *name;
    bool safe;
};

class SafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeName, FoldersAreMadeOnlyForSafeNames) {
    test::TempFolder temp;
    const fs::path base = temp / "base";
    fs::create_directory(base);
    EXPECT_EQ(IsSafeRelativeName(GetParam().name), GetParam().safe);
    EXPECT_EQ(UnsafeNameReason(GetParam().name).empty(), GetParam().safe);
    EXPECT_EQ(MakeBlockFolders(GetParam().name, base), GetParam().safe);
    if (!GetParam().safe) {
        EXPECT_TRUE(fs::is_empty(base));
    }
}

// The Windows file system's rule, on every system.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeName,
    ::testing::Values(
        NameCase{"Plain", "INDEX.HTM", true}, NameCase{"Deep", "A/B/C.HTM", true},
        NameCase{"LeadingDots", "..HTM", true}, NameCase{"DotsInside", "A..B/C", true},
        NameCase{"LeadingSpace", " A.HTM", true},
        NameCase{"Utf8", "\xE7\x9B\xAE/\xC3\xB6.HTM", true},
        NameCase{"DeviceInsideAName", "CONSOLE.HTM", true},
        NameCase{"DeviceAsExtension", "A.CON", true}, NameCase{"PortTen", "COM10.HTM", true},
        NameCase{"Empty", "", false}, NameCase{"Parent", "../X", false},
        NameCase{"ParentInside", "A/../../X", false}, NameCase{"Rooted", "/ETC/X", false},
        NameCase{"DoubledSlash", "A//B", false}, NameCase{"TrailingSlash", "A/", false},
        NameCase{"Current", "./X", false}, NameCase{"CurrentAtEnd", "A/.", false},
        NameCase{"ParentAlone", "..", false}, NameCase{"Unc", "//SERVER/SHARE/X.HTM", false},
        NameCase{"Backslash", "A\\B.HTM", false},
        NameCase{"BackslashParent", "..\\..\\ESC.HTM", false},
        NameCase{"BackslashRooted", "\\ESC.HTM", false},
        NameCase{"BackslashUnc", "\\\\SERVER\\SHARE\\X.HTM", false},
        NameCase{"DriveLetter", "Z:\\TMP\\ESC.HTM", false},
        NameCase{"DriveRelative", "C:ESC.HTM", false}, NameCase{"Stream", "A.HTM:$DATA", false},
        NameCase{"TrailingDot", "INDEX.HTM.", false},
        NameCase{"TrailingSpace", "INDEX.HTM ", false},
        NameCase{"FolderTrailingDot", "A./B.HTM", false},
        NameCase{"FolderTrailingSpace", "A /B.HTM", false}, NameCase{"Con", "CON", false},
        NameCase{"NulWithExtension", "NUL.HTM", false}, NameCase{"AuxLowerCase", "aux.txt", false},
        NameCase{"PrnFolder", "PRN/X.HTM", false}, NameCase{"Com1", "COM1", false},
        NameCase{"Lpt9Extension", "A/LPT9.TXT.HTM", false},
        NameCase{"ComSuperscript", "COM\xC2\xB9.HTM", false},
        NameCase{"DeviceSpaceBeforeDot", "CON .HTM", false}, NameCase{"ConIn", "CONIN$", false},
        NameCase{"ControlCharacter", "A\x01.HTM", false}, NameCase{"Tab", "A\tB.HTM", false},
        NameCase{"Wildcard", "A*.HTM", false}, NameCase{"Question", "A?.HTM", false},
        NameCase{"Quote", "A\".HTM", false}, NameCase{"Angle", "A<B>.HTM", false},
        NameCase{"Pipe", "A|B.HTM", false}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.label); });

TEST(SafeName, FoldersOfADeepName) {
    test::TempFolder temp;
    ASSERT_TRUE(MakeBlockFolders("A/B/C.HTM", temp.path()));
    EXPECT_TRUE(fs::is_directory(temp / "A/B"));
    EXPECT_FALSE(fs::exists(temp / "A/B/C.HTM"));
}

TEST(Catalogue, DataBlockNamesAndButtonPictures) {
    EXPECT_EQ(blocks::ButtonPicture(1), "B1.QVOC");
    EXPECT_EQ(blocks::ButtonPicture(10), "B10.QVOC");
    EXPECT_TRUE(blocks::IsDataBlockName(blocks::Toc));
    EXPECT_TRUE(blocks::IsDataBlockName("DIR/PAGE.QVOC"));
    EXPECT_FALSE(blocks::IsDataBlockName("X.QVOC.HTM"));
    EXPECT_FALSE(blocks::IsDataBlockName("QVOC"));
    EXPECT_FALSE(blocks::IsDataBlockName(blocks::ProjectFileList));
}

} // namespace
} // namespace ebook
