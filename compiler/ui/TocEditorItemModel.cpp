#include "TocEditorItemModel.h"
#include "StringConversion.h"

#include <QMimeData>
#include <QPixmap>
#include <QTreeView>
#include <optional>

#include "FileListItemModel.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/toc_editor_model.h"
#include "UiText.h"

using ebook::compiler::AttachMode;
using ebook::compiler::DropEffect;
using ebook::compiler::TreeNode;

TocEditorItemModel::TocEditorItemModel(ebook::compiler::TocEditorModel *toc,
                                       ebook::compiler::FileListModel *files, QObject *parent)
    : TreeItemModel(&toc->tree(), 1, parent), m_toc(toc), m_files(files),
      m_closed(QPixmap(QStringLiteral(":/compiler/pictures/book-closed.png"))),
      m_open(QPixmap(QStringLiteral(":/compiler/pictures/book-open.png"))),
      m_page(QPixmap(QStringLiteral(":/compiler/pictures/page.png"))) {}

QVariant TocEditorItemModel::data(const QModelIndex &index, int role) const {
    const TreeNode *n = node(index);
    if (!n)
        return {};
    if (role == Qt::DisplayRole)
        return toQ(n->data.Name);
    if (role == Qt::ToolTipRole)
        return toQ(n->data.FullPath);
    if (role == Qt::DecorationRole) {
        if (n->parent)
            return m_page;
        return n->expanded ? m_open : m_closed;
    }
    return {};
}

Qt::ItemFlags TocEditorItemModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TocEditorItemModel::mimeTypes() const {
    return {QString::fromLatin1(MimeType), QString::fromLatin1(FileListItemModel::MimeType)};
}

QMimeData *TocEditorItemModel::mimeData(const QModelIndexList &) const {
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(MimeType), QByteArray("VST2"));
    return mime;
}

Qt::DropActions TocEditorItemModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions TocEditorItemModel::supportedDragActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

bool TocEditorItemModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                         const QModelIndex &) const {
    // Only drags from the file list or from the editor itself.
    return data && (data->hasFormat(QString::fromLatin1(MimeType)) ||
                    data->hasFormat(QString::fromLatin1(FileListItemModel::MimeType)));
}

bool TocEditorItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                      const QModelIndex &parent) {
    if (!canDropMimeData(data, action, row, 0, parent))
        return false;
    TreeNode *target = nullptr;
    AttachMode mode = AttachMode::None;
    if (row < 0 && parent.isValid()) {
        target = node(parent);
        mode = AttachMode::AddChildLast;
    } else if (row >= 0) {
        const int count = rowCount(parent);
        if (row < count) {
            target = node(index(row, 0, parent));
            mode = AttachMode::InsertBefore;
        } else if (count > 0) {
            target = node(index(count - 1, 0, parent));
            mode = AttachMode::InsertAfter;
        }
    }
    const std::string folder = m_projectDir ? m_projectDir() : std::string();
    // The entry that receives children shows them (as it would have opened
    // while the drag hovered over it).
    TreeNode *opened = nullptr;
    std::function<void()> work;
    if (data->hasFormat(QString::fromLatin1(FileListItemModel::MimeType))) {
        opened = target && target->parent ? target->parent : target;
        work = [this, target, &folder] { m_toc->DropFiles(*m_files, target, folder); };
    } else {
        if (mode == AttachMode::None)
            return false;
        if (mode == AttachMode::AddChildLast && !target->parent)
            opened = target;
        const DropEffect effect = action == Qt::CopyAction ? DropEffect::Copy : DropEffect::Move;
        work = [this, target, mode, effect] { m_toc->DropEntries(target, mode, effect); };
    }
    if (opened)
        opened->expanded = true;
    // Errors must not leave through the view's event handler.
    QString failure;
    change([&] {
        try {
            work();
        } catch (const std::exception &error) {
            failure = logicText(error.what());
        }
    });
    if (!failure.isEmpty())
        emit dropFailed(failure);
    // The core has moved the entries already; the view must not remove them again.
    return true;
}

QString TocEditorItemModel::dropHint(const QMimeData *data, const QModelIndex &target,
                                     DropSpot spot) const {
    if (!canDropMimeData(data, Qt::MoveAction, -1, 0, target))
        return uiText("不能放在这里");
    TreeNode *on = node(target);
    std::optional<ebook::compiler::DropPlace> place;
    if (data->hasFormat(QString::fromLatin1(FileListItemModel::MimeType))) {
        place = ebook::compiler::FilesDropPlace(on);
    } else {
        const AttachMode mode = !on                       ? AttachMode::None
                                : spot == DropSpot::Above ? AttachMode::InsertBefore
                                : spot == DropSpot::Below ? AttachMode::InsertAfter
                                : spot == DropSpot::On    ? AttachMode::AddChildLast
                                                          : AttachMode::None;
        place = ebook::compiler::EntriesDropPlace(on, mode);
    }
    if (!place)
        return uiText("不能放在这里");
    using Kind = ebook::compiler::DropPlace::Kind;
    if (!place->node)
        return uiText("放在目录末尾");
    const QString name = toQ(place->node->data.Name);
    switch (place->kind) {
    case Kind::Before:
        return uiText("放在“%1”之前").arg(name);
    case Kind::After:
        return uiText("放在“%1”之后").arg(name);
    default:
        return uiText("放入“%1”，作为最后一个子条目").arg(name);
    }
}

QString TocEditorItemModel::label(const QModelIndex &index) const {
    const TreeNode *n = node(index);
    return n ? toQ(n->data.Name) : QString();
}

QString TocEditorItemModel::page(const QModelIndex &index) const {
    const TreeNode *n = node(index);
    return n ? toQ(n->data.FullPath) : QString();
}

void TocEditorItemModel::setLabel(const QModelIndex &index, const QString &text) {
    if (!m_toc->SetSelectedLabel(text.toStdString()))
        return;
    emit dataChanged(index, index);
}

void TocEditorItemModel::setPage(const QModelIndex &index, const QString &text) {
    if (m_toc->SetSelectedPath(text.toStdString()))
        emit dataChanged(index, index);
}

void TocEditorItemModel::restoreExpansion(QTreeView *view, const QModelIndex &parent) const {
    for (int r = 0; r < rowCount(parent); ++r) {
        const QModelIndex i = index(r, 0, parent);
        if (node(i)->expanded)
            view->expand(i);
        restoreExpansion(view, i);
    }
}
