#include "TreeItemModel.h"

#include <QItemSelectionModel>

#include "compiler/core/tree_node.h"

using ebook::compiler::TreeNode;

TreeItemModel::TreeItemModel(ebook::compiler::Tree *tree, int columns, QObject *parent)
    : QAbstractItemModel(parent), m_tree(tree), m_columns(columns) {}

TreeNode *TreeItemModel::node(const QModelIndex &index) const {
    return index.isValid() ? static_cast<TreeNode *>(index.internalPointer()) : nullptr;
}

QModelIndex TreeItemModel::indexOf(const TreeNode *n, int column) const {
    if (!n)
        return {};
    return createIndex(static_cast<int>(m_tree->RowOf(n)), column, const_cast<TreeNode *>(n));
}

QModelIndex TreeItemModel::index(int row, int column, const QModelIndex &parent) const {
    if (m_frozen || row < 0 || column < 0 || column >= m_columns)
        return {};
    const auto &siblings = parent.isValid() ? node(parent)->children : m_tree->roots();
    if (row >= static_cast<int>(siblings.size()))
        return {};
    return createIndex(row, column, siblings[static_cast<std::size_t>(row)].get());
}

QModelIndex TreeItemModel::parent(const QModelIndex &child) const {
    const TreeNode *n = node(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int TreeItemModel::rowCount(const QModelIndex &parent) const {
    if (m_frozen || (parent.isValid() && parent.column() != 0))
        return 0;
    return static_cast<int>(parent.isValid() ? node(parent)->children.size()
                                             : m_tree->roots().size());
}

int TreeItemModel::columnCount(const QModelIndex &) const {
    return m_columns;
}

void TreeItemModel::beginChange() {
    beginResetModel();
    m_frozen = true;
    endResetModel();
}

void TreeItemModel::endChange() {
    beginResetModel();
    m_frozen = false;
    endResetModel();
}

void TreeItemModel::syncSelection(const QItemSelectionModel *selection) {
    for (TreeNode *n : m_tree->AllNodes())
        n->selected = false;
    if (!selection)
        return;
    for (const QModelIndex &i : selection->selectedRows())
        node(i)->selected = true;
}
