#include "reader/core/toc_navigation.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

TocNode Node(const std::string &text, std::vector<TocNode> children = {}) {
    TocNode n;
    n.text = text;
    n.children = std::move(children);
    return n;
}

TEST(TocNavigation, OrderIsDepthFirstWithParentsFirst) {
    TocTree tree;
    tree.roots = {Node("A", {Node("A1", {Node("A1a")}), Node("A2")}), Node("B"),
                  Node("C", {Node("C1")})};
    std::string got;
    for (const TocNode *n : TocOrder(tree))
        got += n->text + " ";
    EXPECT_EQ(got, "A A1 A1a A2 B C C1 ");
}

// Presses from "nothing selected" through the end and back to the start.
std::vector<std::optional<std::size_t>> Presses(std::size_t count, int times, bool forward) {
    std::vector<std::optional<std::size_t>> seen;
    std::optional<std::size_t> current;
    for (int i = 0; i < times; ++i) {
        current = forward ? TocNext(count, current) : TocBack(count, current);
        seen.push_back(current);
    }
    return seen;
}

TEST(TocNavigation, ForwardRunsToTheEndClearsThenRestarts) {
    using O = std::optional<std::size_t>;
    EXPECT_EQ(Presses(3, 6, true), (std::vector<O>{0, 1, 2, std::nullopt, 0, 1}));
}

TEST(TocNavigation, BackFromNothingStartsAtFirstThenClears) {
    using O = std::optional<std::size_t>;
    EXPECT_EQ(Presses(3, 4, false), (std::vector<O>{0, std::nullopt, 0, std::nullopt}));
    EXPECT_EQ(TocBack(3, 2), O(1));
}

TEST(TocNavigation, EmptyTreeLeavesTheSelectionAlone) {
    EXPECT_EQ(TocNext(0, std::nullopt), std::nullopt);
    EXPECT_EQ(TocBack(0, std::nullopt), std::nullopt);
}

} // namespace
} // namespace ebook::reader
