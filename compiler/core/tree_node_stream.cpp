#include "compiler/core/tree_node_stream.h"

#include "treeview/saved_tree_stream.h"

namespace ebook::compiler {

namespace {

std::uint16_t NodeStates(const TreeNode &n) {
    std::uint16_t s = n.otherStates | tree_state::Initialized | tree_state::Visible;
    if (n.disabled)
        s |= tree_state::Disabled;
    if (n.expanded)
        s |= tree_state::Expanded;
    if (!n.children.empty())
        s |= tree_state::HasChildren;
    if (n.selected)
        s |= tree_state::Selected;
    return s;
}

void ApplyNodeStates(TreeNode &n, std::uint16_t states) {
    n.disabled = states & tree_state::Disabled;
    n.expanded = states & tree_state::Expanded;
    n.selected = states & tree_state::Selected;
    constexpr std::uint16_t kModelled = tree_state::Initialized | tree_state::Visible |
                                        tree_state::Disabled | tree_state::Expanded |
                                        tree_state::HasChildren | tree_state::Selected;
    n.otherStates = states & ~kModelled & ~tree_state::Transient;
}

SavedTreeNode ToSaved(const TreeNode &n, bool withType) {
    SavedTreeNode s;
    s.height = n.height;
    s.align = n.align;
    s.states = NodeStates(n);
    s.checkState = static_cast<std::uint8_t>(n.checkState);
    s.checkType = static_cast<std::uint8_t>(n.checkType);
    Bytes user;
    AppendCountedString(user, n.data.Name);
    AppendCountedString(user, n.data.FullPath);
    if (withType)
        AppendCountedString(user, n.data.TypeText);
    AppendCountedString(user, n.data.SizeText);
    s.userData = std::move(user);
    s.caption = n.data.Name;
    for (const auto &c : n.children)
        s.children.push_back(ToSaved(*c, withType));
    return s;
}

std::unique_ptr<TreeNode> FromSaved(SavedTreeNode &s, bool withType, bool captionIsName,
                                    TreeNode *parent) {
    auto n = std::make_unique<TreeNode>();
    n->parent = parent;
    n->height = s.height;
    n->align = s.align;
    ApplyNodeStates(*n, s.states);
    n->checkState = static_cast<CheckState>(s.checkState);
    n->checkType = static_cast<CheckType>(s.checkType);
    if (s.userData) {
        CountedStringReader reader(*s.userData);
        n->data.Name = reader.Read();
        n->data.FullPath = reader.Read();
        if (withType)
            n->data.TypeText = reader.Read();
        n->data.SizeText = reader.Read();
    }
    if (captionIsName && !s.caption.empty())
        n->data.Name = s.caption;
    for (auto &c : s.children)
        n->children.push_back(FromSaved(c, withType, captionIsName, n.get()));
    return n;
}

} // namespace

Bytes SaveNodes(const Tree &tree, NodeRecord record) {
    const bool withType = record == NodeRecord::WithType;
    std::vector<SavedTreeNode> roots;
    for (const auto &r : tree.roots())
        roots.push_back(ToSaved(*r, withType));
    return SaveTreeStream(roots);
}

void LoadNodes(Tree &tree, BytesView stream, NodeRecord record, bool captionIsName,
               std::int32_t fileIndex) {
    const bool withType = record == NodeRecord::WithType;
    auto saved = LoadTreeStream(stream);
    Tree loaded;
    for (auto &s : saved)
        loaded.roots().push_back(FromSaved(s, withType, captionIsName, nullptr));
    loaded.ForEach([fileIndex](TreeNode &n) { n.data.FileIndex = fileIndex; });
    tree = std::move(loaded);
}

} // namespace ebook::compiler
