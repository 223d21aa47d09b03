#include "treeview/saved_tree_stream.h"

#include <gtest/gtest.h>

#include <map>

namespace ebook {
namespace {

Bytes Le32(std::uint32_t v) {
    return Bytes{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}
Bytes Chunk(std::uint32_t type, const Bytes &body) {
    return Le32(type) + Le32(std::uint32_t(body.size())) + body;
}
const Bytes kHeader("\x45\x20\x56\x00\x54\x00\x02\x00\x20\x00\x46\x20", 12);
Bytes BaseBody(std::uint32_t children) {
    return Le32(children) + Le32(18) + Bytes("\x81\x00\x32\x02\x01", 5) + Le32(0);
}
Bytes LeafNode() {
    return Chunk(1, Chunk(2, BaseBody(0)));
}

TEST(SavedTreeStream, WritesTheDocumentedLayout) {
    SavedTreeNode node;
    node.checkState = 2;
    node.checkType = 1;
    node.userData = Bytes("ud");
    node.caption = "A中";
    const Bytes expected =
        kHeader + Le32(1) +
        Chunk(1, Chunk(2, BaseBody(0)) + Chunk(4, "ud") + Chunk(3, Bytes("A\x00\x2D\x4E", 4)));
    EXPECT_EQ(SaveTreeStream({node}), expected);
}

TEST(SavedTreeStream, RoundTripKeepsShapeStatesAndTexts) {
    SavedTreeNode root;
    root.caption = "/书/root";
    root.states |= tree_state::Expanded | tree_state::HasChildren;
    root.userData = Bytes("\x00\x01", 2);
    SavedTreeNode child;
    child.height = 40; // any height and alignment must be kept
    child.align = 7;
    child.checkState = 4;
    child.caption = "😀 emoji needs a surrogate pair";
    SavedTreeNode grandchild;
    child.children.push_back(grandchild);
    root.children = {child, SavedTreeNode{}};

    const auto loaded = LoadTreeStream(SaveTreeStream({root, SavedTreeNode{}}));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].caption, root.caption);
    EXPECT_EQ(loaded[0].userData, root.userData);
    EXPECT_EQ(loaded[0].states, root.states);
    ASSERT_EQ(loaded[0].children.size(), 2u);
    EXPECT_EQ(loaded[0].children[0].caption, child.caption);
    EXPECT_EQ(loaded[0].children[0].height, 40u);
    EXPECT_EQ(loaded[0].children[0].align, 7);
    EXPECT_EQ(loaded[0].children[0].checkState, 4);
    EXPECT_EQ(loaded[0].children[0].children.size(), 1u);
    EXPECT_FALSE(loaded[1].userData.has_value());
    EXPECT_TRUE(loaded[1].caption.empty());
}

TEST(SavedTreeStream, TransientStatesAreNeverWritten) {
    SavedTreeNode node;
    node.states = 0xFFFF;
    EXPECT_EQ(LoadTreeStream(SaveTreeStream({node}))[0].states, 0xFFFF & ~tree_state::Transient);
}

TEST(SavedTreeStream, ToleratesWhatTheTreeControlTolerates) {
    // A count beyond the stream ends early; unknown chunk kinds are skipped.
    const Bytes stream =
        kHeader + Le32(1000000) + Chunk(1, Chunk(9, "skip") + Chunk(2, BaseBody(0)));
    EXPECT_EQ(LoadTreeStream(stream).size(), 1u);
}

struct HostileCase {
    const char *name;
    Bytes stream;
    SavedTreeErrorKind kind;
};

Bytes Nested(std::size_t depth) {
    Bytes node = LeafNode();
    for (std::size_t i = 0; i < depth; ++i)
        node = Chunk(1, Chunk(2, BaseBody(1) + node));
    return kHeader + Le32(1) + node;
}

class SavedTreeHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SavedTreeHostile, GivesItsErrorAndMessage) {
    static const std::map<SavedTreeErrorKind, std::string> messages = {
        {SavedTreeErrorKind::NotEnoughData, "不能加载树形结构，没有足够数据可用。"},
        {SavedTreeErrorKind::WrongFormat, "不能加载树形结构，格式错误。"},
        {SavedTreeErrorKind::UnknownVersion, "不能加载树形结构，版本未知。"},
        {SavedTreeErrorKind::MissingAnchor, "流数据被损坏。缺少某个节点的锚定块。"},
        {SavedTreeErrorKind::UnexpectedData, "流数据被损坏。在节点的结尾后面有未预料的数据。"},
    };
    try {
        LoadTreeStream(GetParam().stream);
        FAIL() << "loaded";
    } catch (const SavedTreeError &e) {
        EXPECT_EQ(e.kind(), GetParam().kind);
        EXPECT_EQ(e.what(), messages.at(GetParam().kind));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SavedTreeHostile,
    ::testing::Values(
        HostileCase{"empty", Bytes(), SavedTreeErrorKind::NotEnoughData},
        HostileCase{"header_only", kHeader, SavedTreeErrorKind::NotEnoughData},
        HostileCase{"foreign_header", Bytes(16, 'x'), SavedTreeErrorKind::WrongFormat},
        HostileCase{"newer_version",
                    Bytes("\x45\x20\x56\x00\x54\x00\x03\x00\x20\x00\x46\x20", 12) + Le32(0),
                    SavedTreeErrorKind::UnknownVersion},
        HostileCase{"top_chunk_not_a_node", kHeader + Le32(1) + Chunk(2, BaseBody(0)),
                    SavedTreeErrorKind::MissingAnchor},
        HostileCase{"node_size_beyond_stream",
                    kHeader + Le32(1) + Le32(1) + Le32(0x7FFFFFF0) + Bytes(20, '\0'),
                    SavedTreeErrorKind::NotEnoughData},
        HostileCase{"sub_chunk_overruns_node",
                    kHeader + Le32(1) + Chunk(1, Le32(4) + Le32(0xFFFFFFFF)),
                    SavedTreeErrorKind::UnexpectedData},
        HostileCase{"bytes_after_last_chunk",
                    kHeader + Le32(1) + Chunk(1, Chunk(2, BaseBody(0)) + "abc"),
                    SavedTreeErrorKind::UnexpectedData},
        HostileCase{"huge_child_count",
                    kHeader + Le32(1) + Chunk(1, Chunk(2, BaseBody(0xFFFFFFFF))),
                    SavedTreeErrorKind::MissingAnchor},
        HostileCase{"child_overruns_parent",
                    kHeader + Le32(1) +
                        Chunk(1, Chunk(2, BaseBody(1) + Le32(1) + Le32(100)) + Bytes(100, '\0')),
                    SavedTreeErrorKind::UnexpectedData},
        HostileCase{"short_base_body", kHeader + Le32(1) + Chunk(1, Chunk(2, Le32(0))),
                    SavedTreeErrorKind::NotEnoughData},
        HostileCase{"nesting_too_deep", Nested(kSavedTreeMaxDepth + 1),
                    SavedTreeErrorKind::WrongFormat}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SavedTreeStream, CountedStringsStayInsideTheirChunk) {
    Bytes data;
    AppendCountedString(data, "name");
    data += Le32(0x7FFFFFFF) + "x";
    CountedStringReader reader(data);
    EXPECT_EQ(reader.Read(), "name");
    try {
        reader.Read();
        FAIL() << "read past the chunk";
    } catch (const SavedTreeError &e) {
        EXPECT_EQ(e.kind(), SavedTreeErrorKind::NotEnoughData);
    }
}

TEST(SavedTreeStream, InvalidTextBecomesReplacementCharacters) {
    EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le("a\xFF"
                                          "b")),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Utf16LeToUtf8(Bytes("\x00\xD8", 2)), "\xEF\xBF\xBD"); // lone surrogate
}

} // namespace
} // namespace ebook
