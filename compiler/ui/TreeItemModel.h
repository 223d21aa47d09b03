#pragma once
// A Qt item model over one of the core's trees (the file list, the TOC
// editor): rows are the nodes, the index points at its node. The core may
// replace the tree while events run; while a `Change` lives the view sees an
// empty tree, so it never reads nodes being replaced.
//
// The nodes' `selected` flags are the selection the core's commands act on.
// Once shown in a view, the model keeps them in step with the view's
// selection both ways: a selection made in the view marks the nodes, and
// after a change of the tree (a command, New, Open) the view selects the
// nodes the core left marked.
#include <QAbstractItemModel>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class QItemSelection;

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

    // Shows the tree in `view` and binds the nodes' selection to the view's.
    void showIn(QAbstractItemView *view);
    // The view lets go of the model before the core's tree goes.
    void release();

    // The core changes the tree for as long as one of these lives; the view
    // then shows the tree anew.
    class Change {
      public:
        explicit Change(TreeItemModel *model) : m_model(model) { m_model->beginChange(); }
        ~Change() { m_model->endChange(); }
        Change(const Change &) = delete;
        Change &operator=(const Change &) = delete;

      private:
        TreeItemModel *m_model;
    };
    // Runs `work` inside a Change.
    void change(const std::function<void()> &work);

  protected:
    ebook::compiler::Tree &tree() const { return *m_tree; }

  private:
    void beginChange();
    void endChange();
    void resetTo(bool frozen);
    // The view's selection into the nodes, and back.
    void markSelectedNodes();
    void selectMarkedNodes();
    void addMarkedRows(QItemSelection &marked, const QModelIndex &parent) const;

    ebook::compiler::Tree *m_tree;
    int m_columns;
    bool m_frozen = false;
    // While the model writes the view's selection, the view's echo is not read back.
    bool m_writingSelection = false;
    QPointer<QAbstractItemView> m_view;
    QMetaObject::Connection m_selectionChanged;
};
