#pragma once
// The file list (VST) as a Qt item model over the core's FileListModel:
// four columns (name, type, size, home-page marker), tri-state checks in
// column 0, drags that carry "the selected files of the list".
#include "TreeItemModel.h"

#include <QIcon>
#include <QPixmap>
#include <functional>

namespace ebook::compiler {
class FileListModel;
class TreeNode;
struct ProjectRecord;
} // namespace ebook::compiler

class FileListItemModel : public TreeItemModel {
    Q_OBJECT
  public:
    static constexpr const char *MimeType = "application/x-quirvo-file-list";

    FileListItemModel(ebook::compiler::FileListModel *files,
                      const ebook::compiler::ProjectRecord *record, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // Sorts through the core, keeping selection and expansion.
    void headerClick(int column);
    // Check marks changed by the core (whole list repainted).
    void checksChanged();
    // The tinted column (-1 none).
    void setTintedColumn(int column);

  private:
    void emitAllChanged(const QModelIndex &parent);

    ebook::compiler::FileListModel *m_files;
    const ebook::compiler::ProjectRecord *m_record;
    int m_tinted = -1;
    QPixmap m_homeMarker;
    QIcon m_folderIcon, m_folderOpenIcon, m_fileIcon;
};
