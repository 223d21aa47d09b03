#include "compiler/core/tree_node.h"

#include <algorithm>

namespace ebook::compiler {

int TreeNode::Level() const {
    int level = 0;
    for (const TreeNode *p = parent; p; p = p->parent)
        ++level;
    return level;
}

TreeNode *TreeNode::AddChild(std::unique_ptr<TreeNode> child) {
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

std::unique_ptr<TreeNode> TreeNode::Clone() const {
    auto copy = std::make_unique<TreeNode>();
    copy->data = data;
    copy->checkState = checkState;
    copy->checkType = checkType;
    copy->expanded = expanded;
    copy->selected = selected;
    copy->disabled = disabled;
    copy->height = height;
    copy->align = align;
    copy->otherStates = otherStates;
    for (const auto &c : children)
        copy->AddChild(c->Clone());
    return copy;
}

NodeList &Tree::SiblingsOf(const TreeNode *node) {
    return node->parent ? node->parent->children : roots_;
}

NodeList &Tree::ChildrenOf(TreeNode *parent) {
    return parent ? parent->children : roots_;
}

std::size_t Tree::RowOf(const TreeNode *node) const {
    const auto &list = node->parent ? node->parent->children : roots_;
    const auto it =
        std::find_if(list.begin(), list.end(), [node](const auto &n) { return n.get() == node; });
    return static_cast<std::size_t>(it - list.begin());
}

TreeNode *Tree::Insert(TreeNode *parent, std::size_t row, std::unique_ptr<TreeNode> node) {
    auto &list = ChildrenOf(parent);
    node->parent = parent;
    row = std::min(row, list.size());
    auto it = list.insert(list.begin() + static_cast<std::ptrdiff_t>(row), std::move(node));
    return it->get();
}

TreeNode *Tree::Append(TreeNode *parent, std::unique_ptr<TreeNode> node) {
    return Insert(parent, ChildrenOf(parent).size(), std::move(node));
}

std::unique_ptr<TreeNode> Tree::Take(TreeNode *node) {
    auto &list = SiblingsOf(node);
    const auto it =
        std::find_if(list.begin(), list.end(), [node](const auto &n) { return n.get() == node; });
    if (it == list.end())
        return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    owned->parent = nullptr;
    return owned;
}

std::vector<TreeNode *> Tree::AllNodes() const {
    std::vector<TreeNode *> out;
    ForEach([&](TreeNode &n) { out.push_back(&n); });
    return out;
}

std::vector<TreeNode *> Tree::SelectedNodes() const {
    std::vector<TreeNode *> out;
    ForEach([&](TreeNode &n) {
        if (n.selected)
            out.push_back(&n);
    });
    return out;
}

std::size_t Tree::Count() const {
    std::size_t n = 0;
    ForEach([&](TreeNode &) { ++n; });
    return n;
}

} // namespace ebook::compiler
