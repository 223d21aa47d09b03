// Folder mode on Windows: the same extraction as on POSIX, through the
// Windows form of platform::NewFile (UTF-16 names, CREATE_NEW).
#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "platform/file_system.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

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

// Names that lead out of the folder on Windows, or that Windows reads as
// another name or a device, are skipped and listed; nothing lands outside the
// folder, and the home page stays the home page.
TEST(Extraction, NothingLandsOutsideTheFolder) {
    test::TempFolder temp;
    const std::string token = "ESC" + std::to_string(std::random_device()() % 1000000);
    const Bytes file = token + ".HTM";
    const std::vector<std::pair<std::string, fs::path>> escapes = {
        {"..\\..\\" + file, temp.path().parent_path() / file},
        {"..\\" + file, temp / file},
        {"\\" + file, fs::path("C:\\") / file},
        {"Z:\\tmp\\" + file, fs::path("Z:\\tmp") / file},
        {"C:" + file, fs::current_path() / file},
        {"\\\\localhost\\C$\\" + file, fs::path("C:\\") / file},
        {"../" + file, temp / file},
        {"a/..\\..\\" + file, temp / file},
    };
    std::vector<std::pair<std::string, Bytes>> blocks = {{"index.htm.", "not the home page"},
                                                         {"index.htm", "<p>home</p>"}};
    for (const auto &escape : escapes)
        blocks.emplace_back(escape.first, "escaped");
    for (const char *device : {"CON", "nul.htm", "AUX", "PRN.TXT", "COM1", "LPT1.HTM"})
        blocks.emplace_back(device, "device");
    blocks.emplace_back("page.htm:stream", "stream");
    blocks.emplace_back("dir ./page.htm", "folder with a trailing space and dot");

    ExtractionReport report;
    const fs::path folder = fs::u8path(ExtractFileBlocks(
        BlockIndex(test::AssembleEbook(test::FakeReaderProgram(), blocks)), temp.path(), report));
    EXPECT_EQ(FilesBelow(folder), (std::set<std::string>{"INDEX.HTM"}));
    EXPECT_EQ(test::ReadFile(folder / "INDEX.HTM"), "<p>home</p>");
    EXPECT_EQ(FilesBelow(temp.path()).size(), 1u);
    for (const auto &escape : escapes)
        EXPECT_FALSE(fs::exists(escape.second)) << escape.first << " -> " << escape.second;
    // Every block but the home page is named, in the eBook's order.
    ASSERT_EQ(report.skipped.size(), blocks.size() - 1);
    EXPECT_EQ(report.skipped[0], "INDEX.HTM.: not a safe file name: a component ending in a dot "
                                 "or a space, which Windows drops");
    EXPECT_EQ(report.skipped[1].rfind("..\\..\\" + file + ": not a safe file name", 0), 0u)
        << report.skipped[1];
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
