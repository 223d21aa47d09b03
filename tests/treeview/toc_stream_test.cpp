#include "treeview/toc_stream.h"

#include <gtest/gtest.h>

namespace ebook {
namespace {

using namespace std::string_literals;

Bytes Int32(std::int32_t value) {
    Bytes out;
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
    return out;
}

// A node record without data, written field by field.
Bytes Record(const Bytes &text, std::int32_t level, std::int32_t children) {
    return Int32(static_cast<std::int32_t>(text.size())) + text + Int32(level) + Int32(0) +
           Int32(-1) + Int32(0) + Int32(-1) + Int32(children);
}

TocNode Entry(const Bytes &caption, const Bytes &page, std::vector<TocNode> children = {}) {
    TocNode node;
    node.text = caption;
    node.data = TocNodeData{caption, page}.Pack();
    node.children = std::move(children);
    return node;
}

TEST(TocStream, EmptyTreeIsAZeroCount) {
    EXPECT_EQ(SaveTocStream({}), Int32(0));
    EXPECT_TRUE(LoadTocStream(Int32(0)).roots.empty());
}

TEST(TocStream, OneNodeWithoutDataIs33Bytes) {
    TocTree tree;
    tree.roots.push_back({});
    tree.roots[0].text = "A";
    tree.roots[0].imageIndex = 2;
    tree.roots[0].stateIndex = -1;
    tree.roots[0].selectedIndex = 3;
    const Bytes expected = Int32(1) + Int32(1) + "A" + Int32(0) + Int32(2) + Int32(-1) + Int32(3) +
                           Int32(-1) + Int32(0);
    const Bytes stream = SaveTocStream(tree);
    EXPECT_EQ(stream.size(), 33u);
    EXPECT_EQ(stream, expected);
}

TEST(TocStream, RoundTripKeepsCaptionsShapeIndexesAndData) {
    TocTree tree;
    tree.roots = {Entry("\xE7\x9B\xAE\xE5\xBD\x95", "",
                        {Entry("One", "a/one.htm", {Entry("Deep", "a/b/deep.htm")}),
                         Entry("Two", "two.htm")}),
                  Entry("Last", "last.htm")};
    tree.roots[1].imageIndex = 7;
    tree.roots[1].selectedIndex = 8;
    tree.roots[1].stateIndex = 9;
    const TocTree back = LoadTocStream(SaveTocStream(tree));
    ASSERT_EQ(back.roots.size(), 2u);
    const TocNode &heading = back.roots[0];
    EXPECT_EQ(heading.text, "\xE7\x9B\xAE\xE5\xBD\x95");
    ASSERT_EQ(heading.children.size(), 2u);
    EXPECT_EQ(heading.children[0].level, 1);
    ASSERT_EQ(heading.children[0].children.size(), 1u);
    EXPECT_EQ(heading.children[0].children[0].level, 2);
    ASSERT_TRUE(heading.children[0].children[0].data);
    EXPECT_EQ(TocNodeData::Unpack(*heading.children[0].children[0].data).page, "a/b/deep.htm");
    EXPECT_EQ(heading.children[1].data, tree.roots[0].children[1].data);
    EXPECT_EQ(back.roots[1].imageIndex, 7);
    EXPECT_EQ(back.roots[1].selectedIndex, 8);
    EXPECT_EQ(back.roots[1].stateIndex, 9);
    EXPECT_EQ(back.roots[1].data->size(), 512u);
}

TEST(TocStream, WithoutDataSizeAnswerNodesCarryNoData) {
    TocTree tree;
    tree.roots = {Entry("A", "a.htm")};
    const TocTree back = LoadTocStream(SaveTocStream(tree, false));
    EXPECT_FALSE(back.roots[0].data);
}

TEST(TocStream, StoredLevelOnlyChoosesBetweenTopLevelAndChild) {
    // Root "A" with three children: "B" (level 1), "C" stored with level 0,
    // and "D" (level 1). "C" becomes a top-level node right after "A"; its own
    // child "E" stays below it.
    const Bytes stream = Int32(1) + Record("A", 0, 3) + Record("B", 1, 0) + Record("C", 0, 1) +
                         Record("E", 5, 0) + Record("D", 1, 0);
    const TocTree tree = LoadTocStream(stream);
    ASSERT_EQ(tree.roots.size(), 2u);
    EXPECT_EQ(tree.roots[0].text, "A");
    ASSERT_EQ(tree.roots[0].children.size(), 2u);
    EXPECT_EQ(tree.roots[0].children[1].text, "D");
    EXPECT_EQ(tree.roots[1].text, "C");
    ASSERT_EQ(tree.roots[1].children.size(), 1u);
    EXPECT_EQ(tree.roots[1].children[0].text, "E");
}

TEST(TocStream, ManyTopLevelNodesBelowOneParentStayConsistent) {
    Bytes stream = Int32(1) + Record("P", 0, 100);
    for (int i = 0; i < 100; ++i)
        stream += Record("R" + std::to_string(i), 0, 1) + Record("c", 1, 0);
    const TocTree tree = LoadTocStream(stream);
    ASSERT_EQ(tree.roots.size(), 101u);
    EXPECT_EQ(tree.roots[100].text, "R99");
    EXPECT_EQ(tree.roots[100].children.size(), 1u);
}

TEST(TocStream, EveryTruncationIsAClearError) {
    TocTree tree;
    tree.roots = {Entry("One", "one.htm", {Entry("Two", "two.htm")})};
    const Bytes stream = SaveTocStream(tree);
    for (std::size_t length = 0; length < stream.size(); ++length) {
        try {
            LoadTocStream(BytesView(stream).substr(0, length));
            ADD_FAILURE() << "no error at length " << length;
        } catch (const TocStreamError &e) {
            EXPECT_TRUE(e.kind() == TocStreamErrorKind::Truncated ||
                        e.kind() == TocStreamErrorKind::BadLength)
                << length;
            EXPECT_EQ(std::string(e.what()).rfind("damaged toc stream: ", 0), 0u);
        }
    }
}

struct HostileCase {
    const char *label;
    Bytes stream;
    TocStreamErrorKind kind;
    const char *message;
};

class HostileToc : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileToc, RefusedWithoutHugeAllocation) {
    try {
        LoadTocStream(GetParam().stream);
        FAIL() << "no error";
    } catch (const TocStreamError &e) {
        EXPECT_EQ(e.kind(), GetParam().kind);
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

Bytes Nested(int depth) {
    Bytes stream = Int32(1);
    for (int i = 0; i < depth; ++i)
        stream += Record("n", i, 1);
    return stream + Record("leaf", depth, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, HostileToc,
    ::testing::Values(
        HostileCase{"negative_count", Int32(-1), TocStreamErrorKind::BadLength,
                    "damaged toc stream: top-level count -1 does not fit the stream at offset 4 "
                    "of 4 bytes"},
        HostileCase{"huge_count", Int32(0x7FFFFFFF) + Record("A", 0, 0),
                    TocStreamErrorKind::BadLength,
                    "damaged toc stream: top-level count 2147483647 does not fit the stream at "
                    "offset 4 of 33 bytes"},
        HostileCase{"huge_text_length", Int32(1) + Int32(0x7FFFFFF0) + Bytes(24, '\0'),
                    TocStreamErrorKind::BadLength,
                    "damaged toc stream: text length 2147483632 does not fit the stream at "
                    "offset 8 of 32 bytes"},
        HostileCase{"negative_text_length", Int32(1) + Int32(-5) + Bytes(24, '\0'),
                    TocStreamErrorKind::BadLength,
                    "damaged toc stream: text length -5 does not fit the stream at offset 8 of "
                    "32 bytes"},
        HostileCase{"huge_data_size",
                    Int32(1) + Int32(0) + Int32(0) + Int32(0) + Int32(0) + Int32(0) +
                        Int32(0x40000000) + Int32(0),
                    TocStreamErrorKind::BadLength,
                    "damaged toc stream: data size 1073741824 does not fit the stream at offset "
                    "28 of 32 bytes"},
        HostileCase{"huge_child_count", Int32(1) + Record("A", 0, 1000000),
                    TocStreamErrorKind::BadLength,
                    "damaged toc stream: child count 1000000 does not fit the stream at offset "
                    "33 of 33 bytes"},
        HostileCase{"too_deep", Nested(300), TocStreamErrorKind::TooDeep,
                    "damaged toc stream: nodes nested deeper than 256 at offset 7457 of 8736 "
                    "bytes"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(TocNodeData, PacksTwoCountedTextsAndCutsLongOnesAtACharacter) {
    TocNodeData data{"Caption", "dir/page.htm"};
    const Bytes block = data.Pack();
    ASSERT_EQ(block.size(), 512u);
    EXPECT_EQ(block.substr(0, 8), "\x07"
                                  "Caption");
    EXPECT_EQ(block.substr(256, 13), "\x0C"
                                     "dir/page.htm");
    const TocNodeData back = TocNodeData::Unpack(block);
    EXPECT_EQ(back.caption, "Caption");
    EXPECT_EQ(back.page, "dir/page.htm");

    Bytes chinese;
    for (int i = 0; i < 100; ++i)
        chinese += "\xE7\x9B\xAE"; // 3 bytes each: 255 bytes hold exactly 85
    const TocNodeData cut = TocNodeData::Unpack(TocNodeData{chinese + "x", Bytes(300, 'p')}.Pack());
    EXPECT_EQ(cut.caption, chinese.substr(0, 255));
    EXPECT_EQ(cut.page, Bytes(255, 'p'));
    const TocNodeData odd = TocNodeData::Unpack(TocNodeData{"a" + chinese, ""}.Pack());
    EXPECT_EQ(odd.caption, "a" + chinese.substr(0, 252));
}

TEST(TocNodeData, ShortBlocksAreReadWithinTheirSize) {
    const TocNodeData data = TocNodeData::Unpack("\xC8"
                                                 "abc"s);
    EXPECT_EQ(data.caption, "abc");
    EXPECT_EQ(data.page, "");
    EXPECT_EQ(TocNodeData::Unpack("").caption, "");
}

} // namespace
} // namespace ebook
