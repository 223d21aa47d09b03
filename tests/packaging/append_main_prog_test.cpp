// The compiler programs carry the reader as their last block, MAIN_PROG_FILE.
#include "container/block_buffer.h"
#include "container/ebook_layout.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace ebook {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

int Append(const fs::path &program, const fs::path &reader) {
    const std::string command = std::string("'") + APPEND_MAIN_PROG + "' '" + program.string() +
                                "' '" + reader.string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Packaging, AppendsTheReaderRawAndReplacesItWhenRunAgain) {
    test::TempFolder temp;
    const Bytes program = "compiler program #1!# code";
    WriteFile(temp / "QCompiler", program);
    fs::permissions(temp / "QCompiler", fs::perms::owner_all);
    WriteFile(temp / "ebook", "reader one");
    WriteFile(temp / "ebook2", "the second reader");

    ASSERT_EQ(Append(temp / "QCompiler", temp / "ebook"), 0);
    EXPECT_EQ(ReadFile(temp / "QCompiler"),
              program + EncodeBlock(blocks::MainProgFile, "reader one"));
    ASSERT_EQ(Append(temp / "QCompiler", temp / "ebook"), 0);
    EXPECT_EQ(ReadFile(temp / "QCompiler"),
              program + EncodeBlock(blocks::MainProgFile, "reader one"));

    ASSERT_EQ(Append(temp / "QCompiler", temp / "ebook2"), 0);
    EXPECT_EQ(GetRawBlock("main_prog_file", temp / "QCompiler"), "the second reader");
    EXPECT_EQ(ReadFile(temp / "QCompiler").size(),
              program.size() + EncodeBlock(blocks::MainProgFile, "the second reader").size());
    EXPECT_EQ(fs::status(temp / "QCompiler").permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);

    EXPECT_EQ(Append(temp / "QCompiler", temp / "missing"), 1);
    EXPECT_EQ(GetRawBlock("main_prog_file", temp / "QCompiler"), "the second reader");
}

#ifdef EBOOK_COMPILE
TEST(Packaging, BuiltCommandLineCarriesTheBuiltReader) {
    EXPECT_EQ(GetRawBlock("main_prog_file", EBOOK_COMPILE), ReadFile(EBOOK_READER));
}
#endif

} // namespace
} // namespace ebook
