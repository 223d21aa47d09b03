// The compiler programs carry the reader as their last block, MAIN_PROG_FILE.
#include "container/block_buffer.h"
#include "container/ebook_layout.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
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
// Names of the sections of a 64-bit little-endian ELF file; empty when the
// bytes are not one.
std::set<std::string> SectionNames(const Bytes &elf) {
    auto number = [&](std::size_t at, std::size_t width) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width && at + i < elf.size(); ++i)
            v |= std::uint64_t(static_cast<unsigned char>(elf[at + i])) << (8 * i);
        return v;
    };
    std::set<std::string> names;
    if (elf.compare(0, 4,
                    "\x7f"
                    "ELF") != 0 ||
        elf.size() < 64 || elf[4] != 2)
        return names;
    const std::uint64_t table = number(0x28, 8), entry = number(0x3A, 2), count = number(0x3C, 2);
    const std::uint64_t strings = number(table + entry * number(0x3E, 2) + 0x18, 8);
    for (std::uint64_t i = 0; i < count && table + entry * (i + 1) <= elf.size(); ++i) {
        const std::uint64_t at = strings + number(table + entry * i, 4);
        if (at < elf.size())
            names.insert(elf.substr(at, elf.find('\0', at) - at));
    }
    return names;
}

TEST(Packaging, BuiltCommandLineCarriesTheStrippedReader) {
    const Bytes carried = GetRawBlock("main_prog_file", EBOOK_COMPILE);
    EXPECT_EQ(carried, ReadFile(EBOOK_READER));
    const std::set<std::string> sections = SectionNames(carried);
    ASSERT_TRUE(sections.count(".text")) << "the carried reader is a program";
    EXPECT_FALSE(sections.count(".debug_info")) << "no debug information in every eBook";
    EXPECT_FALSE(sections.count(".symtab"));
    EXPECT_TRUE(sections.count(".gnu_debuglink")) << "the debugger finds ebook.debug";
    EXPECT_TRUE(SectionNames(ReadFile(EBOOK_UNSTRIPPED_READER)).count(".symtab"))
        << "the reader in the build tree keeps its symbols";
}
#endif

} // namespace
} // namespace ebook
