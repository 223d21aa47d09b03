#pragma once
// A Qt item model over one of the core's trees (the file list, the TOC
// editor): rows are the nodes, the index points at its node. The core may
// replace the tree while events run; between beginChange and endChange the
// view sees an empty tree, so it never reads nodes being replaced.
#include <QAbstractItemModel>

class QItemSelectionModel;

namespace ebook::compiler {
class Tree;
class TreeNode;
} // namespace ebook::compiler

class TreeItemModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    TreeItemModel(ebook::compiler::Tree *tree, int columns, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;

    ebook::compiler::TreeNode *node(const QModelIndex &index) const;
    QModelIndex indexOf(const ebook::compiler::TreeNode *node, int column = 0) const;

    void beginChange();
    void endChange();
    bool frozen() const { return m_frozen; }
    // The core reads the selection from the nodes.
    void syncSelection(const QItemSelectionModel *selection);

  protected:
    ebook::compiler::Tree &tree() const { return *m_tree; }

  private:
    ebook::compiler::Tree *m_tree;
    int m_columns;
    bool m_frozen = false;
};
