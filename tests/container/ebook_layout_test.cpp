#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>

namespace ebook {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesBelow(const fs::path &folder) {
    std::set<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(folder).string());
    }
    return files;
}

TEST(Extraction, WritesFileBlocksFoldedAndSkipsDataBlocksAndEmptyFiles) {
    test::TempFolder temp;
    const Bytes image = test::AssembleEbook(
        test::FakeReaderProgram(),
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
    EXPECT_EQ(FilesBelow(folder),
              (std::set<std::string>{"INDEX.HTM", "A/B/C/PAGE.HTM", "INTRO.HTM",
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

    const fs::path folder = ExtractFileBlocks(BlockIndex(image), root);
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"GOOD.HTM", "AFTER.HTM"}));
    EXPECT_EQ(FilesBelow(temp.path()).size(), 2u);
    EXPECT_FALSE(fs::exists("/tmp/ABSOLUTE.HTM"));
}

TEST(Extraction, DamagedPayloadIsADecompressionError) {
    test::TempFolder temp;
    Bytes image = test::FakeReaderProgram();
    AppendBlock(image, "page.htm", "not zlib");
    EXPECT_THROW(ExtractFileBlocks(BlockIndex(image), temp.path()), DecompressionError);
}

TEST(Extraction, FileWhereAFolderMustGoIsAFileError) {
    test::TempFolder temp;
    const Bytes image =
        test::AssembleEbook(test::FakeReaderProgram(), {{"a", "file"}, {"a/b.htm", "page"}});
    try {
        ExtractFileBlocks(BlockIndex(image), temp.path());
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), FileErrorKind::CannotCreateFolder);
        EXPECT_NE(std::string(e.what()).find("cannot create folder " + temp.path().string()),
                  std::string::npos);
        EXPECT_NE(std::string(e.what()).find("/A: File exists"), std::string::npos);
    }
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
        EXPECT_EQ(e.kind(), FileErrorKind::CannotCreateFolder);
        EXPECT_EQ(std::string(e.what()).rfind("cannot create folder /no/such/root/TMP", 0), 0u);
    }
}

struct NameCase {
    const char *name;
    bool safe;
};

class SafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeName, FoldersAreMadeOnlyForSafeNames) {
    test::TempFolder temp;
    const fs::path base = temp / "base";
    fs::create_directory(base);
    EXPECT_EQ(IsSafeRelativeName(GetParam().name), GetParam().safe);
    EXPECT_EQ(MakeBlockFolders(GetParam().name, base), GetParam().safe);
    if (!GetParam().safe) {
        EXPECT_TRUE(fs::is_empty(base));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SafeName,
    ::testing::Values(NameCase{"INDEX.HTM", true}, NameCase{"A/B/C.HTM", true},
                      NameCase{"..HTM", true}, NameCase{"A..B/C", true},
                      NameCase{"", false}, NameCase{"../X", false}, NameCase{"A/../../X", false},
                      NameCase{"/ETC/X", false}, NameCase{"A//B", false}, NameCase{"A/", false},
                      NameCase{"./X", false}, NameCase{"A/.", false}, NameCase{"..", false}));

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
