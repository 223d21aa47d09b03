#include "TreeItemModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>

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

void TreeItemModel::showIn(QAbstractItemView *view) {
    release();
    m_view = view;
    view->setModel(this);
    m_selectionChanged = connect(view->selectionModel(), &QItemSelectionModel::selectionChanged,
                                 this, &TreeItemModel::markSelectedNodes);
}

void TreeItemModel::release() {
    disconnect(m_selectionChanged);
    if (m_view)
        m_view->setModel(nullptr);
    m_view = nullptr;
}

void TreeItemModel::beginChange() {
    resetTo(true);
}

void TreeItemModel::change(const std::function<void()> &work) {
    const Change change(this);
    work();
}

void TreeItemModel::endChange() {
    resetTo(false);
    selectMarkedNodes();
}

void TreeItemModel::resetTo(bool frozen) {
    // The view's selection empties with a reset; the nodes keep theirs.
    const QScopedValueRollback writing(m_writingSelection, true);
    beginResetModel();
    m_frozen = frozen;
    endResetModel();
}

void TreeItemModel::markSelectedNodes() {
    // While frozen the view shows nothing, and the core is reading the flags.
    if (m_frozen || m_writingSelection || !m_view)
        return;
    for (TreeNode *n : m_tree->AllNodes())
        n->selected = false;
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        node(i)->selected = true;
}

void TreeItemModel::selectMarkedNodes() {
    if (m_frozen || !m_view)
        return;
    QItemSelection marked;
    addMarkedRows(marked, {});
    const QScopedValueRollback writing(m_writingSelection, true);
    m_view->selectionModel()->select(marked, QItemSelectionModel::ClearAndSelect);
}

// Walks the rows rather than looking each marked node up, so a large marked
// folder costs one pass.
void TreeItemModel::addMarkedRows(QItemSelection &marked, const QModelIndex &parent) const {
    for (int row = 0, rows = rowCount(parent); row < rows; ++row) {
        const QModelIndex first = index(row, 0, parent);
        if (node(first)->selected)
            marked.select(first, index(row, m_columns - 1, parent));
        addMarkedRows(marked, first);
    }
}
