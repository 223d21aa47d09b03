#pragma once
// The table-of-contents tree of the reader: a read-only tree widget filled
// from the TOC stream. Each item carries its entry's page name; top-level
// entries show a closed or open book, every child a page.
#include "treeview/toc_tree.h"

#include <QIcon>
#include <QTreeWidget>
#include <array>
#include <vector>

namespace ebook::reader {

class TTreeViewEx : public QTreeWidget {
    Q_OBJECT
  public:
    enum Image { ClosedBook = 0, OpenBook = 1, Page = 2 };
    static constexpr int kPageRole = Qt::UserRole + 1;

    explicit TTreeViewEx(QWidget *parent = nullptr);

    // Clears the tree and rebuilds it from a parsed TOC stream.
    void LoadTree(const TocTree &tree);
    // The image list ImagesVST2 (closed book, open book, page).
    void SetImages(const std::array<QIcon, 3> &images);

    // Every item in depth-first order, collapsed branches included.
    const std::vector<QTreeWidgetItem *> &Order() const { return order_; }
    // The page an item opens: its data's Page, trimmed; empty for headings.
    static QString PageOf(const QTreeWidgetItem *item);
    // Image index the item shows now (TOCtreeGetImageIndex).
    static int ImageIndexOf(const QTreeWidgetItem *item);

  private:
    // The entry of `node` with its children, not yet in the view.
    QTreeWidgetItem *MakeItem(const TocNode &node, bool topLevel);
    void UpdateImage(QTreeWidgetItem *item);

    std::array<QIcon, 3> images_;
    std::vector<QTreeWidgetItem *> order_;
};

} // namespace ebook::reader
