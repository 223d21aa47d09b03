#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/compression.h"
#include "container/errors.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook {
namespace {

using namespace std::string_literals;

TEST(BlockLayout, MarkerFoldedNameSeparatorPayloadEndMarker) {
    EXPECT_EQ(EncodeBlock("img/Pic-1.gif", "PAY\0LOAD"s),
              "#1!#IMG/PIC-1.GIF\xB6"s + "PAY\0LOAD"s + "!2!#IMG/PIC-1.GIF");
}

TEST(BlockLayout, NamesAboveAsciiKeepTheirBytesAndEscapeTheSeparator) {
    // ö is C3 B6: the B6 is stored as FF 36 so it cannot end the name early.
    EXPECT_EQ(EncodeBlock("a/\xC3\xB6.htm", "x"), "#1!#A/\xC3\xFF"
                                                  "6.HTM\xB6x!2!#A/\xC3\xFF"
                                                  "6.HTM");
}

TEST(BlockLayout, EmptyNameAppendsNothing) {
    BlockBuffer buffer(Bytes("head"));
    buffer.AddBlock("", "payload");
    buffer.AddTextBlock("", "payload");
    buffer.AddFileBlock("", "/no/such/file");
    EXPECT_EQ(buffer.bytes(), "head");
    EXPECT_EQ(EncodeBlock("", "x"), "");
}

struct LookupCase {
    const char *label;
    const char *name;
    const char *expected; // nullptr: no block
};

class BlockLookup : public ::testing::TestWithParam<LookupCase> {
  protected:
    static Bytes Image() {
        Bytes image = "program code with a stray #1!# marker and \xB6 separator";
        AppendBlock(image, "A.HTML", "html-payload");
        AppendBlock(image, "A.HTM", "htm-payload");
        AppendBlock(image, "B10.QVOC", "b10");
        AppendBlock(image, "index.htm", "first");
        AppendBlock(image, "INDEX.HTM", "second");
        // A payload that happens to hold a start marker of another name.
        AppendBlock(image, "data.bin", "xx#1!#C.HTM yy");
        AppendBlock(image, "\xC3\xA9t\xC3\xA9.htm", "lower e-acute");          // été
        AppendBlock(image, "\xE7\x9B\xAE\xE5\xBD\x95/\xC3\xB6.htm", "umlaut"); // 目录/ö.htm
        AppendBlock(image, "\xC3\xB7.htm", "division sign"); // ÷ = C3 B7, next to B6
        return image;
    }
};

TEST_P(BlockLookup, LinearAndIndexedGiveTheSameFirstBlock) {
    const Bytes image = Image();
    const BlockIndex index(image);
    const auto linear = LocateBlock(image, GetParam().name);
    const auto indexed = index.Locate(GetParam().name);
    ASSERT_EQ(linear.has_value(), GetParam().expected != nullptr);
    ASSERT_EQ(indexed.has_value(), linear.has_value());
    if (linear) {
        EXPECT_EQ(linear->bytes, GetParam().expected);
        EXPECT_EQ(indexed->bytes.data(), linear->bytes.data());
        EXPECT_EQ(indexed->bytes.size(), linear->bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, BlockLookup,
    ::testing::Values(
        LookupCase{"lower", "index.htm", "first"}, LookupCase{"upper", "INDEX.HTM", "first"},
        LookupCase{"mixed", "Index.Htm", "first"},
        LookupCase{"longer_before_shorter_1", "a.html", "html-payload"},
        LookupCase{"longer_before_shorter_2", "a.htm", "htm-payload"},
        LookupCase{"prefix_of_existing", "B1.QVOC", nullptr},
        LookupCase{"existing_b10", "b10.qvoc", "b10"},
        LookupCase{"marker_inside_payload", "C.HTM", nullptr},
        LookupCase{"exact_high_bytes", "\xC3\xA9T\xC3\xA9.HTM", "lower e-acute"},
        LookupCase{"other_high_bytes", "\xC3\x89t\xC3\x89.htm", nullptr},
        LookupCase{"name_with_separator_byte", "\xE7\x9B\xAE\xE5\xBD\x95/\xC3\xB6.HTM", "umlaut"},
        LookupCase{"neighbour_of_separator", "\xC3\xB7.htm", "division sign"},
        LookupCase{"empty_name", "", nullptr}, LookupCase{"absent", "none.htm", nullptr}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(BlockBuffer, GetBlockDecompressesAndMissingBlockIsEmpty) {
    BlockBuffer buffer(
        test::AssembleEbook(test::FakeReaderProgram(), {{"index.htm", "<p>hi</p>"}}));
    EXPECT_EQ(buffer.GetBlock("INDEX.htm"), "<p>hi</p>");
    EXPECT_EQ(buffer.GetBlock("other.htm"), "");
}

TEST(BlockBuffer, EmptyOrUnterminatedPayloadIsABufferError) {
    Bytes image;
    AppendBlock(image, "EMPTY", "");
    image += "#1!#OPEN\xB6" + CompressBytes("never ends");
    for (const char *name : {"EMPTY", "OPEN"}) {
        BlockBuffer buffer(image);
        try {
            buffer.GetBlock(name);
            ADD_FAILURE() << name << " gave no error";
        } catch (const DecompressionError &e) {
            EXPECT_STREQ(e.what(), "buffer error") << name;
        }
        EXPECT_EQ(FindRawPayload(image, name), "") << name;
        EXPECT_EQ(buffer.bytes(), image);
    }
}

TEST(BlockBuffer, FileBlocksRoundTripAndEmptyPayloadWritesNoFile) {
    test::TempFolder folder;
    test::WriteFile(folder / "page.htm", "<html>page</html>");
    test::WriteFile(folder / "empty.htm", "");
    BlockBuffer buffer;
    buffer.AddFileBlock("page.htm", folder / "page.htm");
    buffer.AddFileBlock("empty.htm", folder / "empty.htm");
    buffer.ExtractBlockToFile("PAGE.HTM", folder / "out.htm");
    buffer.ExtractBlockToFile("EMPTY.HTM", folder / "out-empty.htm");
    EXPECT_EQ(test::ReadFile(folder / "out.htm"), "<html>page</html>");
    EXPECT_FALSE(std::filesystem::exists(folder / "out-empty.htm"));
    EXPECT_EQ(FindRawPayload(buffer.bytes(), "empty.htm").size(), 8u);
}

TEST(BlockBuffer, UnreadableFileLeavesTheBufferUnchanged) {
    BlockBuffer buffer(Bytes("kept"));
    try {
        buffer.AddFileBlock("x.htm", "/no/such/folder/x.htm");
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::CannotOpen);
#ifndef _WIN32 // the system's own texts
        EXPECT_STREQ(e.what(), "cannot open file /no/such/folder/x.htm: No such file or directory");
#endif
    }
    EXPECT_EQ(buffer.bytes(), "kept");
}

TEST(BlockBuffer, RawBlockOfAProgramFileIsFoundByItsLowerCaseName) {
    test::TempFolder folder;
    const Bytes reader = test::FakeReaderProgram();
    Bytes compiler = "compiler program";
    AppendBlock(compiler, "MAIN_PROG_FILE", reader);
    test::WriteFile(folder / "QCompiler", compiler);
    EXPECT_EQ(GetRawBlock("main_prog_file", folder / "QCompiler"), reader);
}

TEST(BlockBuffer, OwnImageIsTheRunningProgramAndAppendsCopyItFirst) {
    BlockBuffer buffer;
    EXPECT_EQ(buffer.GetBlock("NO-SUCH-BLOCK.HTM"), ""); // reads the own image first
    ASSERT_FALSE(buffer.empty());
    const BytesView image = buffer.view();
#ifdef _WIN32
    const BytesView magic = "MZ";
#else
    const BytesView magic = "\x7F"
                            "ELF";
#endif
    EXPECT_EQ(image.substr(0, magic.size()), magic);
    const std::size_t size = image.size();
    // A payload taken from the mapped image itself stays valid while the
    // buffer turns into a string.
    buffer.AddBlock("head", image.substr(0, magic.size()));
    EXPECT_EQ(buffer.bytes().size(), size + 4 + 4 + 1 + magic.size() + 4 + 4);
    EXPECT_EQ(FindRawPayload(buffer.view(), "HEAD"), magic);
    EXPECT_EQ(image.substr(0, magic.size()), magic); // an earlier view (an index) stays valid
    buffer.clear();
    EXPECT_TRUE(buffer.empty());
}

} // namespace
} // namespace ebook
