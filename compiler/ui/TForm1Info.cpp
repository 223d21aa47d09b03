// The "信息" tab: project files and the TOC editor (the general information is InfoPage).
#include "TForm1.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "FileListItemModel.h"
#include "PageKit.h"
#include "THelpWindow.h"
#include "TocEditorItemModel.h"
#include "compiler/core/project.h"
#include "UiText.h"

using namespace pagekit;

// Makes a 20x20 "?" tool button. Clicking it shows the given help topic, or does nothing while
// m_help is null.
QWidget *TForm1::helpButton(const char *name, const char *page) {
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setText(QStringLiteral("?"));
    button->setToolTip(uiText("帮助"));
    button->setFixedSize(20, 20);
    // The page name is turned into a QString here and captured by value, so the lambda keeps no
    // pointer to the caller's string.
    const QString topic = QString::fromLatin1(page);
    connect(button, &QToolButton::clicked, this, [this, topic] {
        if (m_help)
            m_help->showTopic(topic);
    });
    return button;
}

// The file list VST is not placed in a layout. It sits inside JvPanel26 at a fixed geometry,
// because TOCshowExecute and TOChideExecute move it between two panels.
QWidget *TForm1::buildFilesPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("XPTabSheet2"));
    auto *layout = pageLayout(page);

    QBoxLayout *dirBody = nullptr;
    layout->addWidget(
        group(uiText("方案目录"), helpButton("SpeedButton13", "Image27"), &dirBody));
    auto *dirRow = new QHBoxLayout;
    vproject_dir = edit("vproject_dir");
    // The directory edit is read-only; the open_dir button beside it is the only control on this
    // page for changing it.
    vproject_dir->setReadOnly(true);
    open_dir = button("open_dir", QStringLiteral(".."));
    open_dir->setFixedWidth(32);
    open_dir->setToolTip(uiText("选择目录"));
    // The home-file edit is parented to the page but hidden and kept out of the layout. It only
    // holds a value.
    vproject_homefile = edit("vproject_homefile", page);
    vproject_homefile->setReadOnly(true);
    vproject_homefile->hide();
    dirRow->addWidget(buddyLabel(uiText("目录(&D):"), open_dir));
    dirRow->addWidget(vproject_dir, 1);
    dirRow->addWidget(open_dir);
    dirBody->addLayout(dirRow);

    QBoxLayout *filesBody = nullptr;
    layout->addWidget(
        group(uiText("方案文件"), helpButton("SpeedButton15", "Image2"), &filesBody));
    JvPanel26 = new QWidget;
    JvPanel26->setObjectName(QStringLiteral("JvPanel26"));
    // The panel's fixed size fits the list's geometry set below: 16+649 = 665 wide and 12+201 =
    // 213 high, which is within 216.
    JvPanel26->setFixedSize(665, 216);
    filesBody->addWidget(JvPanel26, 1);

    VST = new QTreeView(JvPanel26);
    VST->setObjectName(QStringLiteral("VST"));
    // The model is given pointers into m_project's file list and record, not copies of them.
    vstModel = new FileListItemModel(&m_project->files, &m_project->record, VST);
    VST->setModel(vstModel);
    VST->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VST->setDragEnabled(true);
    // The list is a drag source only and accepts no drops.
    VST->setDragDropMode(QAbstractItemView::DragOnly);
    VST->setAlternatingRowColors(false);
    VST->setUniformRowHeights(true);
    VST->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header gets its own custom context-menu policy, so a right click on it opens the same
    // popup as the rows.
    VST->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    VST->header()->setSectionsClickable(true);
    VST->header()->setFixedHeight(25);
    VST->header()->setSortIndicatorShown(false);
    VST->header()->setStretchLastSection(false);
    VST->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The four column widths add to 370+70+70+40 = 550, which leaves room inside the 649-pixel
    // width.
    VST->setColumnWidth(0, 370);
    VST->setColumnWidth(1, 70);
    VST->setColumnWidth(2, 70);
    VST->setColumnWidth(3, 40);
    VST->setGeometry(16, 12, 649, 201);
    VST->setEnabled(false);
    connect(VST->header(), &QHeaderView::sectionClicked, this, &TForm1::VSTHeaderClick);
    // Each selection change in the view is copied into the model's selection.
    connect(VST->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { vstModel->syncSelection(VST->selectionModel()); });
    // Expansion state is recorded on the model's node for each index, both when a node is expanded
    // and when it is collapsed.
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
    layout->addStretch(1);

    // Context menu of the list and its header.
    VSTPopupMenu = new QMenu(VST);
    VSTPopupMenu->setObjectName(QStringLiteral("VSTPopupMenu"));
    // The helper adds a menu action and stores it in the member passed by reference, so each field
    // such as CheckSelected is set as the menu is built.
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
    connect(SetHomepage, &QAction::triggered, this, &TForm1::SetHomepageExecute);
    connect(FileProperties, &QAction::triggered, this, &TForm1::FilePropertiesExecute);
    connect(BrowseFolder, &QAction::triggered, this, &TForm1::BrowseFolderExecute);
    // Only the actions that act on selected rows are enabled or disabled by whether anything is
    // selected. The other actions stay enabled.
    auto popup = [this](QWidget *from, const QPoint &at) {
        const bool any = VST->selectionModel()->hasSelection();
        for (QAction *a : {CheckSelected, UnCheckSelected, FileProperties})
            a->setEnabled(any);
        VSTPopupMenu->popup(from->mapToGlobal(at));
    };
    // For a scroll-area view, Qt reports the request position in viewport coordinates, so the
    // position is mapped from the viewport; header requests map from the header itself.
    connect(VST, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup(VST->viewport(), at); });
    connect(VST->header(), &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &at) { popup(VST->header(), at); });

    connect(open_dir, &QPushButton::clicked, this, &TForm1::open_dirClick);
    return page;
}

// Builds the editor's page. The file list it uses is not created here; JvPanel25 is only an empty
// slot that TOCshowExecute fills with VST.
QWidget *TForm1::buildTocPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("XPTabSheet3"));
    auto *layout = pageLayout(page);

    auto *top = new QHBoxLayout;
    QBoxLayout *tocBody = nullptr;
    top->addWidget(group(uiText("目录"), helpButton("SpeedButton16", "Image4"), &tocBody),
                   1);
    UseTOC = check("UseTOC", uiText("使用目录(TOC)"));
    UseTOCauto = check("UseTOCauto", uiText("启动时显示目录"));
    auto *tocRow = new QHBoxLayout;
    tocRow->addWidget(UseTOC);
    tocRow->addWidget(UseTOCauto);
    tocRow->addStretch(1);
    tocBody->addLayout(tocRow);
    QBoxLayout *navBody = nullptr;
    top->addWidget(
        group(uiText("导航方式"), helpButton("SpeedButton51", "Image28"), &navBody), 1);
    Nav_web = radio("Nav_web", uiText("网页浏览器形式"));
    Nav_order = radio("Nav_order", uiText("电子书形式(使用目录)"));
    auto *navRow = new QHBoxLayout;
    navRow->addWidget(Nav_web);
    navRow->addWidget(Nav_order);
    navRow->addStretch(1);
    navBody->addLayout(navRow);
    layout->addLayout(top);

    auto *lists = new QHBoxLayout;
    lists->setSpacing(Spacing);
    JvPanel25 = new QWidget;
    JvPanel25->setObjectName(QStringLiteral("JvPanel25"));
    // The panel's fixed size fits the geometry TOCshowExecute gives VST: 16+360 = 376 of 380 wide
    // and 8+217 = 225 of 228 high.
    JvPanel25->setFixedSize(380, 228);
    lists->addWidget(JvPanel25, 0, Qt::AlignTop);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    // Creates a form-owned action and a small glyph button whose click triggers that action, so
    // the buttons and the TOCMenu entries run the same handler.
    auto tocButton = [this, buttons](QAction *&action, const char *name, const QString &caption,
                                     const QString &hint, const QString &glyph) {
        action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        auto *b = new QToolButton;
        // The button's object name is the action name plus "Button"; TOCshowExecute relies on this
        // to find "TOCaddFilesButton".
        b->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        b->setText(glyph);
        b->setToolTip(hint);
        b->setFixedSize(34, 28);
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        buttons->addWidget(b);
    };
    tocButton(TOCaddFiles, "TOCaddFiles", uiText("添加选定"),
              uiText("添加选定的文件"), QStringLiteral(">"));
    tocButton(TOCaddAll, "TOCaddAll", uiText("添加所有"), uiText("添加所有文件"),
              QStringLiteral(">>"));
    tocButton(TOCRemoveFiles, "TOCRemoveFiles", uiText("移除选定"),
              uiText("移除选定文件"), QStringLiteral("<"));
    tocButton(TOCRemoveAll, "TOCRemoveAll", uiText("全部移除"),
              uiText("移除所有文件"), QStringLiteral("<<"));
    tocButton(TOCNew, "TOCNew", uiText("新建"), uiText("添加新文件或者类别"),
              QStringLiteral("+"));
    tocButton(TOCAddHTML, "TOCAddHTML", uiText("添加所有 HTML 文件"),
              uiText("添加所有 HTML 文件"), QStringLiteral("H"));
    buttons->addStretch(1);
    lists->addLayout(buttons);

    auto *editor = new QVBoxLayout;
    editor->setSpacing(4);
    VST2 = new QTreeView;
    VST2->setObjectName(QStringLiteral("VST2"));
    // The editor model is given pointers to the project's TOC and file list.
    vst2Model = new TocEditorItemModel(&m_project->toc, &m_project->files, VST2);
    VST2->setModel(vst2Model);
    VST2->setHeaderHidden(true);
    VST2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VST2->setDragDropMode(QAbstractItemView::DragDrop);
    // Drags inside the tree default to moving entries rather than copying them.
    VST2->setDefaultDropAction(Qt::MoveAction);
    VST2->setDropIndicatorShown(true);
    VST2->setAcceptDrops(true);
    // In-place editing is off; labels and pages are changed through nFileLabel and nFilePath
    // below.
    VST2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // When a drag hovers over a collapsed entry for 400 ms, that entry expands.
    VST2->setAutoExpandDelay(400);
    VST2->setContextMenuPolicy(Qt::CustomContextMenu);
    editor->addWidget(VST2, 1);
    nFileLabel = edit("nFileLabel");
    nFilePath = edit("nFilePath");
    auto *edits = new QGridLayout;
    edits->setSpacing(4);
    edits->addWidget(buddyLabel(uiText("标签(&L):"), nFileLabel), 0, 0);
    edits->addWidget(nFileLabel, 0, 1);
    edits->addWidget(buddyLabel(uiText("文件(&E):"), nFilePath), 1, 0);
    edits->addWidget(nFilePath, 1, 1);
    editor->addLayout(edits);
    lists->addLayout(editor, 1);
    layout->addLayout(lists, 1);

    // The context menu reuses the editor's actions, but leaves out add-selected and add-all, which
    // are reachable only through the buttons.
    TOCMenu = new QMenu(VST2);
    TOCMenu->setObjectName(QStringLiteral("TOCMenu"));
    TOCMenu->addAction(TOCNew);
    TOCMenu->addSeparator();
    TOCMenu->addAction(TOCAddHTML);
    TOCMenu->addSeparator();
    TOCMenu->addAction(TOCRemoveFiles);
    TOCMenu->addAction(TOCRemoveAll);
    connect(VST2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { TOCMenu->popup(VST2->viewport()->mapToGlobal(at)); });

    connect(TOCaddFiles, &QAction::triggered, this, &TForm1::TOCaddFilesExecute);
    connect(TOCaddAll, &QAction::triggered, this, &TForm1::TOCaddAllExecute);
    connect(TOCRemoveFiles, &QAction::triggered, this, &TForm1::TOCRemoveFilesExecute);
    connect(TOCRemoveAll, &QAction::triggered, this, &TForm1::TOCRemoveAllExecute);
    connect(TOCNew, &QAction::triggered, this, &TForm1::TOCNewExecute);
    connect(TOCAddHTML, &QAction::triggered, this, &TForm1::TOCAddHTMLExecute);
    connect(VST2->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TForm1::VST2Change);
    // The model reads the project directory lazily, from the vproject_dir edit's text at the
    // moment it asks.
    vst2Model->setProjectDir([this] { return vproject_dir->text().toStdString(); });
    // When the model calls this, the file list's current view selection is copied into vstModel.
    vst2Model->setFileListSelection([this] { vstModel->syncSelection(VST->selectionModel()); });
    // Every change of the editor's tree resets the view; the entries the
    // author had opened stay open.
    connect(vst2Model, &QAbstractItemModel::modelReset, this, [this] {
        vst2Model->restoreExpansion(VST2);
        VST2Change();
    });
    // A failed drop reported by the model is shown as an error dialog.
    connect(vst2Model, &TocEditorItemModel::dropFailed, this, [this](const QString &message) {
        m_dialogs->message(this, message, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    });
    connect(VST2, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { vst2Model->node(i)->expanded = true; });
    connect(VST2, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { vst2Model->node(i)->expanded = false; });
    // textEdited fires only on user typing, not on setText, so VST2Change filling the edits never
    // writes back into the tree. Typing changes an entry only when exactly one row is selected.
    connect(nFileLabel, &QLineEdit::textEdited, this, [this](const QString &text) {
        const auto rows = VST2->selectionModel()->selectedRows();
        if (rows.size() == 1)
            vst2Model->setLabel(rows.first(), text);
    });
    connect(nFilePath, &QLineEdit::textEdited, this, [this](const QString &text) {
        const auto rows = VST2->selectionModel()->selectedRows();
        if (rows.size() == 1)
            vst2Model->setPage(rows.first(), text);
    });
    return page;
}

void TForm1::TOCshowExecute() {
    // Moves the shared file list onto the TOC page. Reparenting hides a widget in Qt, so show() is
    // needed afterwards.
    VST->setParent(JvPanel25);
    VST->setGeometry(16, 8, 360, 217);
    VST->show();
    // Tab reaches the list where it now stands.
    QWidget::setTabOrder(Nav_order, VST);
    // findChild looks the button up by the object name that tocButton gave it.
    QWidget::setTabOrder(VST, findChild<QWidget *>(QStringLiteral("TOCaddFilesButton")));
}

void TForm1::TOChideExecute() {
    // Puts the list back on the files page with the same geometry buildFilesPage gave it.
    VST->setParent(JvPanel26);
    VST->setGeometry(16, 12, 649, 201);
    VST->show();
    QWidget::setTabOrder(open_dir, VST);
}

void TForm1::VST2Change() {
    // The core reads the selection while it changes the tree.
    if (vst2Model->frozen())
        return;
    // The editor model's selection is refreshed before it is read. With exactly one row selected,
    // its label and page fill the edits; with none or several, the edits are cleared.
    vst2Model->syncSelection(VST2->selectionModel());
    const auto rows = VST2->selectionModel()->selectedRows();
    if (rows.size() == 1) {
        nFileLabel->setText(vst2Model->label(rows.first()));
        nFilePath->setText(vst2Model->page(rows.first()));
    } else {
        nFileLabel->clear();
        nFilePath->clear();
    }
}
