#pragma once
// The TOC editor (VST2) as a Qt item model over the core's TocEditorModel:
// one column of entry labels with book/page images, drops from the file list
// and moves or copies (Ctrl) of its own entries.
#include "TreeItemModel.h"

#include <QIcon>
#include <functional>

class QTreeView;

namespace ebook::compiler {
class FileListModel;
class TocEditorModel;
class TreeNode;
} // namespace ebook::compiler

class TocEditorItemModel : public TreeItemModel {
    Q_OBJECT
  public:
    static constexpr const char *MimeType = "application/x-quirvo-toc-entries";

    TocEditorItemModel(ebook::compiler::TocEditorModel *toc, ebook::compiler::FileListModel *files,
                       QObject *parent = nullptr);

    // The project folder for relative page paths.
    void setProjectDir(std::function<std::string()> projectDir) {
        m_projectDir = std::move(projectDir);
    }

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    QString label(const QModelIndex &index) const;
    QString page(const QModelIndex &index) const;
    void setLabel(const QModelIndex &index, const QString &text);
    void setPage(const QModelIndex &index, const QString &text);

    // Where a drag hovers against the entry under it.
    enum class DropSpot { Above, On, Below, Empty };
    // Where a drop of `data` at `spot` against `target` lands, in words
    // ("放在“第一章”之前").
    QString dropHint(const QMimeData *data, const QModelIndex &target, DropSpot spot) const;

    // Expands in `view` every entry the core marks expanded.
    void restoreExpansion(QTreeView *view, const QModelIndex &parent = {}) const;

  signals:
    // A drop stopped by an error (a file that cannot be read for its title);
    // the entries added before it stay.
    void dropFailed(const QString &message);

  private:
    ebook::compiler::TocEditorModel *m_toc;
    ebook::compiler::FileListModel *m_files;
    std::function<std::string()> m_projectDir;
    QIcon m_closed, m_open, m_page;
};
