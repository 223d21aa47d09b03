#include "TocTreeView.h"

#include <QDragMoveEvent>

void TocTreeView::dragMoveEvent(QDragMoveEvent *event) {
    QTreeView::dragMoveEvent(event);
    using Spot = TocEditorItemModel::DropSpot;
    const QModelIndex target = indexAt(event->position().toPoint());
    const Spot spot = dropIndicatorPosition() == AboveItem   ? Spot::Above
                      : dropIndicatorPosition() == BelowItem ? Spot::Below
                      : dropIndicatorPosition() == OnItem    ? Spot::On
                                                             : Spot::Empty;
    emit dragHovered(event->isAccepted() ? target : QModelIndex(), spot,
                     event->isAccepted() ? event->mimeData() : nullptr);
}

void TocTreeView::dragLeaveEvent(QDragLeaveEvent *event) {
    QTreeView::dragLeaveEvent(event);
    emit dragEnded();
}

void TocTreeView::dropEvent(QDropEvent *event) {
    QTreeView::dropEvent(event);
    emit dragEnded();
}
