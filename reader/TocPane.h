#pragma once
// The table-of-contents pane: a caption, its close button ("X") and the
// tree, whose selection can step through the entries in order.
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <cstddef>
#include <optional>

namespace ebook::reader {

class ImageList;
class TTreeViewEx;

class TocPane : public QFrame {
    Q_OBJECT
  public:
    explicit TocPane(QWidget *parent);

    TTreeViewEx *tree() const { return TOCtree_; }
    // Index of the selected entry in tree order, if any.
    std::optional<std::size_t> SelectedIndex() const;
    // Selects entry `index` (showing it), or nothing.
    void SelectIndex(std::optional<std::size_t> index);
    // The pages of the entries as the contents write them, by folded name.
    QHash<QString, QString> PageNames() const;
    // Shows the tree, or in its place a note that the book has no contents.
    void ShowTreeOrNote();

  signals:
    void closeRequested();
    void selectionChanged();

  private:
    TTreeViewEx *TOCtree_ = nullptr;
    QLabel *noContents_ = nullptr;
    ImageList *ImagesVST2_ = nullptr;
};

} // namespace ebook::reader
