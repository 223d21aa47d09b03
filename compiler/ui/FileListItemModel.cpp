#include "FileListItemModel.h"
#include "StringConversion.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QStyle>

#include "compiler/core/file_list_model.h"
#include "compiler/core/project_record.h"
#include "UiText.h"

using ebook::compiler::CheckState;
using ebook::compiler::TreeNode;

namespace {
Qt::CheckState toQt(CheckState state) {
    switch (state) {
    case CheckState::Checked:
    case CheckState::CheckedPressed:
        return Qt::Checked;
    case CheckState::Mixed:
    case CheckState::MixedPressed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}
} // namespace

FileListItemModel::FileListItemModel(ebook::compiler::FileListModel *files,
                                     const ebook::compiler::ProjectRecord *record, QObject *parent)
    : TreeItemModel(&files->tree(), 4, parent), m_files(files), m_record(record),
      m_homeMarker(QStringLiteral(":/compiler/pictures/home.png")) {
    QStyle *style = QApplication::style();
    m_folderIcon = style->standardIcon(QStyle::SP_DirClosedIcon);
    m_folderOpenIcon = style->standardIcon(QStyle::SP_DirOpenIcon);
    m_fileIcon = style->standardIcon(QStyle::SP_FileIcon);
}

QVariant FileListItemModel::data(const QModelIndex &index, int role) const {
    const TreeNode *n = node(index);
    if (!n)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return toQ(n->data.Name);
        if (column == 1)
            return toQ(n->data.TypeText);
        if (column == 2)
            return toQ(n->data.SizeText);
        return {};
    case Qt::DecorationRole:
        if (column == 0) {
            if (!n->IsFile())
                return n->expanded ? m_folderOpenIcon : m_folderIcon;
            // The desktop's icon for the file kind, looked up once per kind.
            static QHash<QString, QIcon> byType;
            const QString type = toQ(n->data.TypeText).toLower();
            auto found = byType.find(type);
            if (found == byType.end()) {
                QIcon icon = QFileIconProvider().icon(QFileInfo(toQ(n->data.FullPath)));
                found = byType.insert(type, icon.isNull() ? m_fileIcon : icon);
            }
            return *found;
        }
        if (column == 3 && m_record && ebook::compiler::FileListModel::IsHomePage(*n, *m_record))
            return m_homeMarker;
        return {};
    case Qt::CheckStateRole:
        if (column == 0)
            return toQt(n->checkState);
        return {};
    case Qt::TextAlignmentRole:
        if (column == 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (column == 3)
            return int(Qt::AlignCenter);
        return {};
    case Qt::BackgroundRole:
        if (column == m_tinted)
            return QBrush(QColor(0xF7, 0xF7, 0xF7));
        return {};
    case Qt::ToolTipRole:
        return toQ(n->data.FullPath);
    default:
        return {};
    }
}

bool FileListItemModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    TreeNode *n = node(index);
    if (!n || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // A click on a mixed box checks everything below, as a click on an unchecked one does.
    const bool on = value.value<Qt::CheckState>() != Qt::Unchecked;
    m_files->SetChecked(n, on);
    checksChanged();
    return true;
}

QVariant FileListItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return uiText("名称");
        case 1:
            return uiText("类型");
        case 2:
            return uiText("大小");
        default:
            return {};
        }
    }
    if (role == Qt::DecorationRole && section == 3)
        return m_homeMarker;
    if (role == Qt::TextAlignmentRole && section == 2)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::BackgroundRole && section == m_tinted)
        return QBrush(QColor(0xF7, 0xF7, 0xF7));
    return {};
}

Qt::ItemFlags FileListItemModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QStringList FileListItemModel::mimeTypes() const {
    return {QString::fromLatin1(MimeType)};
}

QMimeData *FileListItemModel::mimeData(const QModelIndexList &) const {
    // The drop target takes the list's selected nodes itself; the payload only
    // names the source.
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(MimeType), QByteArray("VST"));
    return mime;
}

Qt::DropActions FileListItemModel::supportedDragActions() const {
    return Qt::CopyAction;
}

void FileListItemModel::emitAllChanged(const QModelIndex &parent) {
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    emit dataChanged(index(0, 0, parent), index(rows - 1, 3, parent));
    for (int r = 0; r < rows; ++r)
        emitAllChanged(index(r, 0, parent));
}

void FileListItemModel::checksChanged() {
    emitAllChanged({});
}

void FileListItemModel::setTintedColumn(int column) {
    m_tinted = column;
    emit headerDataChanged(Qt::Horizontal, 0, 3);
    emitAllChanged({});
}

void FileListItemModel::headerClick(int column) {
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<TreeNode *> nodes;
    nodes.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex &i : before)
        nodes.push_back(node(i));
    m_files->ToggleSort(column);
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i)
        after << indexOf(nodes[static_cast<std::size_t>(i)], before[i].column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}
