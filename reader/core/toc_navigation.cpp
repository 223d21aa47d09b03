#include "reader/core/toc_navigation.h"

namespace ebook::reader {

namespace {
void Walk(const TocNode &node, std::vector<const TocNode *> &out) {
    out.push_back(&node);
    for (const TocNode &child : node.children)
        Walk(child, out);
}
} // namespace

std::vector<const TocNode *> TocOrder(const TocTree &tree) {
    std::vector<const TocNode *> out;
    for (const TocNode &root : tree.roots)
        Walk(root, out);
    return out;
}

std::optional<std::size_t> TocNext(std::size_t count, std::optional<std::size_t> current) {
    if (count == 0)
        return current;
    if (!current || *current >= count)
        return 0;
    if (*current + 1 < count)
        return *current + 1;
    return std::nullopt;
}

std::optional<std::size_t> TocBack(std::size_t count, std::optional<std::size_t> current) {
    if (count == 0)
        return current;
    if (!current || *current >= count)
        return 0;
    if (*current > 0)
        return *current - 1;
    return std::nullopt;
}

} // namespace ebook::reader
