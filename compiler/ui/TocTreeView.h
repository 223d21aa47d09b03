#pragma once
// The TOC editor's tree view: says, while a drag hovers, over which entry and
// where against it, so the page can tell the author where the drop will land.
#include <QTreeView>

#include "TocEditorItemModel.h"

class QMimeData;

class TocTreeView : public QTreeView {
    Q_OBJECT
  public:
    using QTreeView::QTreeView;

  signals:
    // The entry under the drag (invalid over empty space) and where against it.
    void dragHovered(const QModelIndex &target, TocEditorItemModel::DropSpot spot,
                     const QMimeData *data);
    // The drag left or dropped.
    void dragEnded();

  protected:
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
