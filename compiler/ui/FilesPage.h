#pragma once
// The "文件" page: the project folder and the file list (which files go into
// the eBook, the home page, sorting, properties). The scan and the list are
// the logic layer's; this page shows them. The TOC editor borrows the list
// while it is shown, to add files from it.
#include <QString>
#include <QWidget>
#include <functional>

#include "PageKit.h"

class Dialogs;
class FileListItemModel;
class ProjectBinding;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRect;
class QTreeView;
class QVBoxLayout;

namespace ebook::compiler {
struct Project;
}

class FilesPage : public QWidget {
    Q_OBJECT
  public:
    explicit FilesPage(const PageContext &context, QWidget *parent = nullptr);

    // Handlers.
    void open_dirClick();
    void scanFolder(const QString &folder);
    // Scans the project folder again, keeping check marks, open folders, the
    // sort, the home page and the contents; says which listed files are gone.
    void refreshClick();
    // The project folder is gone: the author points at its new place, and the
    // list is read from there as Refresh reads it.
    void chooseFolderAgain();
    void SetHomepageExecute();
    void FilePropertiesExecute();
    void BrowseFolderExecute();
    void CheckSelectedExecute(bool checked);
    void CheckAll(bool checked);
    void VSTHeaderClick(int column);

    FileListItemModel *model() const { return vstModel; }
    // The view lets go of the model before the project's trees go.
    void releaseModel();
    // The record and the list's state after a reset or an open.
    void showProject();
    // The list as the core now holds it, with its expansion.
    void showTree();
    // Selects the file of this relative page path (the page is shown first).
    void selectPage(const QString &page);
    // While other long work lets events run, a scan is refused.
    void lock(bool locked) { m_locked = locked; }

    // The TOC editor shows the list inside `host`; the list it placed.
    QWidget *lendList(QWidget *host);
    void takeListBack();

  signals:
    // A scan started (true) or ended (false): the project stays locked meanwhile.
    void busyChanged(bool busy);
    // This page should show (a file in it is about to be selected).
    void pageWanted();
    // A folder to open in the desktop's file manager.
    void openWanted(const QString &target);

  private:
    void BuildFolderGroup(const PageContext &context, QVBoxLayout *layout);
    // The file list with its totals, growing with the window.
    void BuildFileList(const PageContext &context, QVBoxLayout *layout);
    // The list's and its header's context menu.
    void BuildListMenu();
    // The fields the logic layer sets when it scans a folder or picks the home page.
    void showFilesFields();
    // Tint and header arrow of the file list's sort column (-1: none).
    void showSortColumn(int column);
    // Runs a scan (`work`) with the window live and the project locked, then
    // shows the list; false when it failed (said in a message).
    bool runScan(const std::function<void(const std::function<bool(std::size_t)> &)> &work);
    void rescan(const QString &folder);

    ebook::compiler::Project *m_project;
    Dialogs *m_dialogs;
    ProjectBinding *m_binding = nullptr;
    QString m_lastChosenFolder;
    std::function<QString()> startFolder;
    bool m_locked = false;

    QLineEdit *vproject_dir = nullptr, *vproject_homefile = nullptr;
    QPushButton *open_dir = nullptr, *RefreshButton = nullptr;
    QTreeView *VST = nullptr;
    FileListItemModel *vstModel = nullptr;
    QLabel *ltotalfiles = nullptr, *Ltotalsize = nullptr;
    QWidget *JvPanel26 = nullptr;
    QMenu *VSTPopupMenu = nullptr;
    QAction *CheckSelected = nullptr, *UnCheckSelected = nullptr, *Check1 = nullptr,
            *UnCheckAll1 = nullptr, *SetHomepage = nullptr, *FileProperties = nullptr,
            *BrowseFolder = nullptr;
};
