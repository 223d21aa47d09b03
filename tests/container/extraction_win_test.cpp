// Folder mode on Windows: the same extraction as on POSIX, through the
// Windows form of platform::NewFile (UTF-16 names, CREATE_NEW).
#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "platform/file_system.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <set>

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::FilesBelow;

TEST(Extraction, WritesFoldedUtf8NamesAndSkipsWhatCannotBeWritten) {
    test::TempFolder temp;
    Bytes image = test::AssembleEbook(test::FakeReaderProgram(),
                                      {{"data", "a file"},
                                       {"DATA/page.htm", "a folder where the file is"},
                                       {"\xE7\x9B\xAE\xE5\xBD\x95/a page.htm", "umlaut"},
                                       {"big.bin", Bytes(std::size_t{3} << 20, 'x')}});
    AppendBlock(image, "bad.htm", "not zlib");
    AppendBlock(image, "index.htm", CompressBytes("<p>home</p>"));
    ExtractionReport report;
    const std::string base = ExtractFileBlocks(BlockIndex(image), temp.path(), report);
    ASSERT_EQ(base.back(), '/');
    EXPECT_EQ(base.find('\\'), std::string::npos) << base;
    const fs::path folder = fs::u8path(base);
    EXPECT_EQ(FilesBelow(folder),
              (std::set<std::string>{"DATA", "\xE7\x9B\xAE\xE5\xBD\x95/A PAGE.HTM", "BIG.BIN",
                                     "INDEX.HTM"}));
    EXPECT_EQ(test::ReadFile(folder / "INDEX.HTM"), "<p>home</p>");
    EXPECT_EQ(fs::file_size(folder / "BIG.BIN"), std::size_t{3} << 20);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.skipped[0].rfind("DATA/PAGE.HTM: ", 0), 0u) << report.skipped[0];
    EXPECT_EQ(report.skipped[1], "BAD.HTM: cannot decompress: data error");
    EXPECT_FALSE(report.diskFull);
}

TEST(NewFile, NeverOpensAnExistingNameAndRemovesWhatWasNotClosed) {
    test::TempFolder temp;
    const fs::path file = temp / fs::u8path("页.htm");
    std::string reason;
    {
        platform::NewFile out;
        ASSERT_EQ(out.Create(file, reason), platform::WriteStatus::Ok);
        ASSERT_EQ(out.Write("kept", reason), platform::WriteStatus::Ok);
        ASSERT_EQ(out.Close(reason), platform::WriteStatus::Ok);
    }
    EXPECT_EQ(test::ReadFile(file), "kept");
    {
        platform::NewFile again;
        EXPECT_EQ(again.Create(file, reason), platform::WriteStatus::Failed);
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_EQ(test::ReadFile(file), "kept");
    const fs::path dropped = temp / "dropped.htm";
    {
        platform::NewFile out;
        ASSERT_EQ(out.Create(dropped, reason), platform::WriteStatus::Ok);
        ASSERT_EQ(out.Write("half", reason), platform::WriteStatus::Ok);
    }
    EXPECT_FALSE(fs::exists(dropped));
}

} // namespace
} // namespace ebook
