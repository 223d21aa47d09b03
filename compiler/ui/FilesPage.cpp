#include "FilesPage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "BusyGuard.h"
#include "Dialogs.h"
#include "FileListItemModel.h"
#include "FilePropertiesDialog.h"
#include "PageKit.h"
#include "ProjectBinding.h"
#include "StringConversion.h"
#include "UiText.h"
#include "WaitCursor.h"
#include "compiler/core/file_list_model.h"
#include "compiler/core/file_list_refresh.h"
#include "compiler/core/messages.h"
#include "compiler/core/project.h"

using namespace pagekit;

namespace {
const char *const NothingSelected = "没有选择文件。";
const char *const VanishedFiles = "下列文件已经不在方案目录中，文件列表不再列出它们：";
} // namespace

FilesPage::FilesPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_dialogs(context.dialogs),
      startFolder(context.startFolder) {
    setObjectName(QStringLiteral("XPTabSheet2"));
    auto *layout = pageLayout(this);
    BuildFolderGroup(context, layout);
    BuildFileList(context, layout);
    BuildListMenu();
    connect(open_dir, &QPushButton::clicked, this, &FilesPage::open_dirClick);
    connect(RefreshButton, &QPushButton::clicked, this, &FilesPage::refreshClick);
    m_binding = new ProjectBinding(this, &m_project->record);
}

void FilesPage::BuildFolderGroup(const PageContext &context, QVBoxLayout *layout) {
    QBoxLayout *dirBody = nullptr;
    layout->addWidget(
        group(uiText("方案目录"), context.helpButton("SpeedButton13", "Image27"), &dirBody));
    auto *dirRow = new QHBoxLayout;
    vproject_dir = edit("vproject_dir");
    vproject_dir->setReadOnly(true);
    open_dir = button("open_dir", QStringLiteral(".."));
    open_dir->setFixedWidth(32);
    open_dir->setToolTip(uiText("选择目录"));
    vproject_homefile = edit("vproject_homefile", this);
    vproject_homefile->setReadOnly(true);
    vproject_homefile->hide();
    dirRow->addWidget(buddyLabel(uiText("目录(&D):"), open_dir));
    RefreshButton = button("RefreshButton", uiText("刷新"));
    RefreshButton->setToolTip(uiText("重新扫描方案目录，保留选择、主页和目录 (F5)"));
    dirRow->addWidget(vproject_dir, 1);
    dirRow->addWidget(open_dir);
    dirRow->addWidget(RefreshButton);
    dirBody->addLayout(dirRow);
}

void FilesPage::BuildFileList(const PageContext &context, QVBoxLayout *layout) {
    QBoxLayout *filesBody = nullptr;
    layout->addWidget(
        group(uiText("方案文件"), context.helpButton("SpeedButton15", "Image2"), &filesBody), 1);
    // The list grows with the window.
    JvPanel26 = new QWidget;
    JvPanel26->setObjectName(QStringLiteral("JvPanel26"));
    JvPanel26->setMinimumSize(665, 216);
    auto *listLayout = new QVBoxLayout(JvPanel26);
    listLayout->setContentsMargins(16, 12, 0, 3);
    filesBody->addWidget(JvPanel26, 1);

    VST = new QTreeView(JvPanel26);
    listLayout->addWidget(VST);
    VST->setObjectName(QStringLiteral("VST"));
    vstModel = new FileListItemModel(&m_project->files, &m_project->record, VST);
    vstModel->showIn(VST);
    VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VST->setDragEnabled(true);
    VST->setDragDropMode(QAbstractItemView::DragOnly);
    VST->setAlternatingRowColors(false);
    VST->setUniformRowHeights(true);
    VST->setContextMenuPolicy(Qt::CustomContextMenu);
    VST->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    VST->header()->setSectionsClickable(true);
    VST->header()->setFixedHeight(25);
    VST->header()->setSortIndicatorShown(false);
    VST->header()->setStretchLastSection(false);
    VST->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    VST->setColumnWidth(0, 370);
    VST->setColumnWidth(1, 70);
    VST->setColumnWidth(2, 70);
    VST->setColumnWidth(3, 40);
    VST->setGeometry(16, 12, 649, 201);
    VST->setEnabled(false);
    connect(VST->header(), &QHeaderView::sectionClicked, this, &FilesPage::VSTHeaderClick);
    connect(VST, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { vstModel->node(i)->expanded = true; });
    connect(VST, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { vstModel->node(i)->expanded = false; });

    auto *totals = new QHBoxLayout;
    ltotalfiles = new QLabel(QStringLiteral("0"));
    ltotalfiles->setObjectName(QStringLiteral("ltotalfiles"));
    Ltotalsize = new QLabel(QStringLiteral("0"));
    Ltotalsize->setObjectName(QStringLiteral("Ltotalsize"));
    totals->addWidget(new QLabel(uiText("文件总数:")));
    totals->addWidget(ltotalfiles);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(uiText("总大小:")));
    totals->addWidget(Ltotalsize);
    totals->addStretch(1);
    filesBody->addLayout(totals);
}

void FilesPage::BuildListMenu() {
    // Context menu of the list and its header.
    VSTPopupMenu = new QMenu(VST);
    VSTPopupMenu->setObjectName(QStringLiteral("VSTPopupMenu"));
    auto item = [this](QAction *&action, const char *name, const QString &caption) {
        action = VSTPopupMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
    };
    item(CheckSelected, "CheckSelected", uiText("选中选定"));
    item(UnCheckSelected, "UnCheckSelected", uiText("取消选定"));
    VSTPopupMenu->addSeparator();
    item(Check1, "Check1", uiText("选中全部"));
    item(UnCheckAll1, "UnCheckAll1", uiText("全部不选中"));
    VSTPopupMenu->addSeparator();
    item(SetHomepage, "SetHomepage", uiText("设置为主页"));
    VSTPopupMenu->addSeparator();
    item(FileProperties, "FileProperties", uiText("文件属性"));
    item(BrowseFolder, "BrowseFolder", uiText("浏览方案目录"));
    connect(CheckSelected, &QAction::triggered, this, [this] { CheckSelectedExecute(true); });
    connect(UnCheckSelected, &QAction::triggered, this, [this] { CheckSelectedExecute(false); });
    connect(Check1, &QAction::triggered, this, [this] { CheckAll(true); });
    connect(UnCheckAll1, &QAction::triggered, this, [this] { CheckAll(false); });
    connect(SetHomepage, &QAction::triggered, this, &FilesPage::SetHomepageExecute);
    connect(FileProperties, &QAction::triggered, this, &FilesPage::FilePropertiesExecute);
    connect(BrowseFolder, &QAction::triggered, this, &FilesPage::BrowseFolderExecute);
    auto popup = [this](QWidget *from, const QPoint &at) {
        const bool any = VST->selectionModel()->hasSelection();
        for (QAction *a : {CheckSelected, UnCheckSelected, FileProperties})
            a->setEnabled(any);
        VSTPopupMenu->popup(from->mapToGlobal(at));
    };
    connect(VST, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup(VST->viewport(), at); });
    connect(VST->header(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup(VST->header(), at); });
}

void FilesPage::releaseModel() {
    vstModel->release();
}

void FilesPage::showProject() {
    m_binding->show();
    VST->setEnabled(m_project->files.enabled());
}

void FilesPage::showTree() {
    showSortColumn(-1);
    for (ebook::compiler::TreeNode *n : m_project->files.tree().AllNodes())
        if (n->expanded)
            VST->expand(vstModel->indexOf(n));
}

QWidget *FilesPage::lendList(QWidget *host) {
    host->layout()->addWidget(VST);
    VST->show();
    return VST;
}

void FilesPage::takeListBack() {
    JvPanel26->layout()->addWidget(VST);
    VST->show();
    QWidget::setTabOrder(open_dir, VST);
}

void FilesPage::open_dirClick() {
    if (!QFileInfo(m_lastChosenFolder).isDir())
        m_lastChosenFolder.clear();
    const QString chosen =
        m_dialogs->folder(this, uiText(ebook::compiler::setmessages().chooseFolder),
                          m_lastChosenFolder.isEmpty() ? startFolder() : m_lastChosenFolder);
    if (chosen.isEmpty())
        return;
    m_lastChosenFolder = chosen;
    scanFolder(chosen);
}

bool FilesPage::runScan(const std::function<void(const std::function<bool(std::size_t)> &)> &work) {
    if (m_locked)
        return false;
    WaitCursor wait;
    const BusyGuard busy([this](bool on) { emit busyChanged(on); });
    // Keep the window live during long scans; the list stays empty until filled.
    const auto pump = [](std::size_t) {
        QApplication::processEvents();
        return true;
    };
    try {
        vstModel->change([&] { work(pump); });
    } catch (const std::exception &error) {
        showFilesFields();
        m_dialogs->message(this, logicText(error.what()), Dialogs::Icon::Error,
                           Dialogs::Buttons::Ok);
        return false;
    }
    VST->setEnabled(m_project->files.enabled());
    showTree();
    showFilesFields();
    // The list lacks the files of folders the scan could not read: say so.
    const auto &unreadable = m_project->files.unreadableFolders();
    if (!unreadable.empty()) {
        QString text = uiText(ebook::compiler::kUnreadableFoldersWarning);
        for (const ebook::compiler::UnreadableFolder &folder : unreadable)
            text += QLatin1Char('\n') + toQ(folder.path) + QStringLiteral(" (") +
                    toQ(folder.reason) + QLatin1Char(')');
        m_dialogs->message(this, text, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    }
    return true;
}

void FilesPage::scanFolder(const QString &folder) {
    runScan([&](const auto &pump) {
        m_project->files.ChooseProjectFolder(m_project->record, folder.toStdString(), pump);
    });
}

void FilesPage::refreshClick() {
    if (m_project->record.vproject_dir.empty())
        return;
    if (!QFileInfo(toQ(m_project->record.vproject_dir)).isDir()) {
        chooseFolderAgain();
        return;
    }
    rescan(toQ(m_project->record.vproject_dir));
}

void FilesPage::chooseFolderAgain() {
    const QFileInfo gone(toQ(m_project->record.vproject_dir));
    const QString start = gone.dir().exists() ? gone.dir().path() : startFolder();
    const QString chosen =
        m_dialogs->folder(this, uiText(ebook::compiler::setmessages().chooseFolder), start);
    if (chosen.isEmpty())
        return;
    m_lastChosenFolder = chosen;
    rescan(chosen);
}

void FilesPage::rescan(const QString &folder) {
    ebook::compiler::RefreshOutcome outcome;
    const bool done = runScan([&](const auto &pump) {
        outcome = ebook::compiler::RefreshFileList(m_project->files, m_project->record,
                                                   folder.toStdString(), pump);
    });
    if (!done)
        return;
    showSortColumn(m_project->files.sortColumn());
    vstModel->checksChanged();
    if (outcome.vanished.empty())
        return;
    QString text = uiText(VanishedFiles);
    for (const std::string &page : outcome.vanished)
        text += QLatin1Char('\n') + toQ(page);
    m_dialogs->message(this, text, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

// The fields the logic layer sets when it scans a folder or picks the home page.
void FilesPage::showFilesFields() {
    for (const char *name : {"vproject_dir", "vproject_homefile", "ltotalfiles", "Ltotalsize"})
        m_binding->show(name);
}

void FilesPage::SetHomepageExecute() {
    if (!m_project->files.SetHomePageToSelected(m_project->record)) {
        m_dialogs->message(this, uiText(NothingSelected), Dialogs::Icon::Information,
                           Dialogs::Buttons::Ok);
        return;
    }
    showFilesFields();
    vstModel->checksChanged();
}

void FilesPage::FilePropertiesExecute() {
    const ebook::compiler::TreeNode *focused = vstModel->node(VST->currentIndex());
    if (!focused) {
        m_dialogs->message(this, uiText(NothingSelected), Dialogs::Icon::Information,
                           Dialogs::Buttons::Ok);
        return;
    }
    FilePropertiesDialog dialog(toQ(focused->data.FullPath), this);
    dialog.exec();
}

void FilesPage::BrowseFolderExecute() {
    if (!vproject_dir->text().isEmpty())
        emit openWanted(vproject_dir->text());
}

void FilesPage::CheckSelectedExecute(bool checked) {
    if (checked)
        m_project->files.CheckSelected();
    else
        m_project->files.UncheckSelected();
    vstModel->checksChanged();
}

void FilesPage::CheckAll(bool checked) {
    if (checked)
        m_project->files.CheckAll();
    else
        m_project->files.UncheckAll();
    vstModel->checksChanged();
}

void FilesPage::VSTHeaderClick(int column) {
    vstModel->headerClick(column);
    showSortColumn(column);
}

void FilesPage::showSortColumn(int column) {
    vstModel->setTintedColumn(column);
    QHeaderView *header = VST->header();
    header->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        header->setSortIndicator(column, m_project->files.sortDirection() ==
                                                 ebook::compiler::SortDirection::Ascending
                                             ? Qt::AscendingOrder
                                             : Qt::DescendingOrder);
}

void FilesPage::selectPage(const QString &page) {
    const std::string wanted = page.toStdString();
    const auto &record = m_project->record;
    const ebook::compiler::TreeNode *found = nullptr;
    m_project->files.tree().ForEach([&](const ebook::compiler::TreeNode &node) {
        if (!found && node.IsFile() &&
            ebook::compiler::RelativePagePath(node.data.FullPath, record.vproject_dir) == wanted)
            found = &node;
    });
    if (!found)
        return;
    emit pageWanted();
    const QModelIndex index = vstModel->indexOf(found);
    VST->scrollTo(index);
    VST->setCurrentIndex(index);
    VST->setFocus();
}
