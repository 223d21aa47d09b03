#include "TocPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "BusyGuard.h"
#include "Dialogs.h"
#include "FilesPage.h"
#include "PageKit.h"
#include "ProjectBinding.h"
#include "TocEditorItemModel.h"
#include "TocTreeView.h"
#include "UiText.h"
#include "WaitCursor.h"
#include "compiler/core/project.h"
#include "compiler/core/toc_editor_model.h"

using namespace pagekit;

TocPage::TocPage(const PageContext &context, FilesPage *files, QWidget *parent)
    : QWidget(parent), project_(context.project), dialogs_(context.dialogs), files_(files) {
    setObjectName(QStringLiteral("XPTabSheet3"));
    auto *layout = pageLayout(this);

    auto *top = new QHBoxLayout;
    QBoxLayout *tocBody = nullptr;
    top->addWidget(group(uiText("目录"), context.helpButton("SpeedButton16", "Image4"), &tocBody),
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
        group(uiText("导航方式"), context.helpButton("SpeedButton51", "Image28"), &navBody), 1);
    Nav_web = radio("Nav_web", uiText("网页浏览器形式"));
    Nav_order = radio("Nav_order", uiText("电子书形式(使用目录)"));
    auto *navRow = new QHBoxLayout;
    navRow->addWidget(Nav_web);
    navRow->addWidget(Nav_order);
    navRow->addStretch(1);
    navBody->addLayout(navRow);
    layout->addLayout(top);

    BuildEditor(layout);
    WireEditor();
    binding_ = new ProjectBinding(this, &project_->record);
    connect(binding_, &ProjectBinding::changed, this, &TocPage::changed);
}

void TocPage::BuildEditor(QBoxLayout *layout) {
    auto *lists = new QHBoxLayout;
    lists->setSpacing(Spacing);
    // The file list stands here while the page shows, and grows with it.
    JvPanel25 = new QWidget;
    JvPanel25->setObjectName(QStringLiteral("JvPanel25"));
    JvPanel25->setMinimumSize(380, 228);
    auto *lent = new QVBoxLayout(JvPanel25);
    lent->setContentsMargins(16, 8, 4, 3);
    lists->addWidget(JvPanel25, 1);
    lists->addLayout(BuildEditorButtons());
    lists->addLayout(BuildEntryEditor(), 1);
    layout->addLayout(lists, 1);
}

QBoxLayout *TocPage::BuildEditorButtons() {
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    auto tocButton = [this, buttons](QAction *&action, const char *name, const QString &caption,
                                     const QString &hint, QStyle::StandardPixmap icon) {
        action = new QAction(style()->standardIcon(icon), caption, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons->addWidget(b);
    };
    tocButton(TOCaddFiles, "TOCaddFiles", uiText("添加选定"), uiText("添加选定的文件"),
              QStyle::SP_ArrowRight);
    tocButton(TOCaddAll, "TOCaddAll", uiText("添加所有"), uiText("添加所有文件"),
              QStyle::SP_MediaSeekForward);
    tocButton(TOCAddHTML, "TOCAddHTML", uiText("添加所有网页"), uiText("添加所有 HTML 文件"),
              QStyle::SP_FileDialogContentsView);
    tocButton(TOCNew, "TOCNew", uiText("新建"), uiText("添加新文件或者类别"), QStyle::SP_FileIcon);
    buttons->addSpacing(8);
    tocButton(TOCMoveUp, "TOCMoveUp", uiText("上移"), uiText("把选定的条目上移 (Ctrl+上)"),
              QStyle::SP_ArrowUp);
    tocButton(TOCMoveDown, "TOCMoveDown", uiText("下移"), uiText("把选定的条目下移 (Ctrl+下)"),
              QStyle::SP_ArrowDown);
    buttons->addSpacing(8);
    tocButton(TOCRemoveFiles, "TOCRemoveFiles", uiText("移除选定"), uiText("移除选定文件"),
              QStyle::SP_ArrowLeft);
    tocButton(TOCRemoveAll, "TOCRemoveAll", uiText("全部移除"), uiText("移除所有文件"),
              QStyle::SP_DialogResetButton);
    // Keyboard moves in the editor; nesting has no button, the menu has it.
    TOCMoveIn = new QAction(style()->standardIcon(QStyle::SP_ArrowForward), uiText("降一级"), this);
    TOCMoveIn->setObjectName(QStringLiteral("TOCMoveIn"));
    TOCMoveOut = new QAction(style()->standardIcon(QStyle::SP_ArrowBack), uiText("升一级"), this);
    TOCMoveOut->setObjectName(QStringLiteral("TOCMoveOut"));
    buttons->addStretch(1);
    return buttons;
}

QBoxLayout *TocPage::BuildEntryEditor() {
    auto *editor = new QVBoxLayout;
    editor->setSpacing(4);
    VST2 = new TocTreeView;
    VST2->setObjectName(QStringLiteral("VST2"));
    vst2Model = new TocEditorItemModel(&project_->toc, &project_->files, VST2);
    vst2Model->showIn(VST2);
    VST2->setHeaderHidden(true);
    VST2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VST2->setDragDropMode(QAbstractItemView::DragDrop);
    VST2->setDefaultDropAction(Qt::MoveAction);
    VST2->setDropIndicatorShown(true);
    VST2->setAcceptDrops(true);
    VST2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VST2->setAutoExpandDelay(400);
    VST2->setContextMenuPolicy(Qt::CustomContextMenu);
    editor->addWidget(VST2, 1);
    dropHint = new QLabel;
    dropHint->setObjectName(QStringLiteral("dropHint"));
    dropHint->setMinimumHeight(dropHint->fontMetrics().height());
    editor->addWidget(dropHint);
    nFileLabel = edit("nFileLabel");
    nFilePath = edit("nFilePath");
    auto *edits = new QGridLayout;
    edits->setSpacing(4);
    edits->addWidget(buddyLabel(uiText("标签(&L):"), nFileLabel), 0, 0);
    edits->addWidget(nFileLabel, 0, 1);
    edits->addWidget(buddyLabel(uiText("文件(&E):"), nFilePath), 1, 0);
    edits->addWidget(nFilePath, 1, 1);
    editor->addLayout(edits);
    return editor;
}

void TocPage::WireEditor() {
    WireMenuAndMoves();
    WireDragAndDrop();
    connect(TOCaddFiles, &QAction::triggered, this, &TocPage::TOCaddFilesExecute);
    connect(TOCaddAll, &QAction::triggered, this, &TocPage::TOCaddAllExecute);
    connect(TOCRemoveFiles, &QAction::triggered, this, &TocPage::TOCRemoveFilesExecute);
    connect(TOCRemoveAll, &QAction::triggered, this, &TocPage::TOCRemoveAllExecute);
    connect(TOCNew, &QAction::triggered, this, &TocPage::TOCNewExecute);
    connect(TOCAddHTML, &QAction::triggered, this, &TocPage::TOCAddHTMLExecute);
    WireEntryTree();
    WireEntryFields();
}

void TocPage::WireMenuAndMoves() {
    TOCMenu = new QMenu(VST2);
    TOCMenu->setObjectName(QStringLiteral("TOCMenu"));
    TOCMenu->addAction(TOCNew);
    TOCMenu->addSeparator();
    TOCMenu->addAction(TOCAddHTML);
    TOCMenu->addSeparator();
    TOCMenu->addAction(TOCRemoveFiles);
    TOCMenu->addAction(TOCRemoveAll);
    TOCMenu->addSeparator();
    TOCMenu->addAction(TOCMoveUp);
    TOCMenu->addAction(TOCMoveDown);
    TOCMenu->addAction(TOCMoveOut);
    TOCMenu->addAction(TOCMoveIn);
    // The keyboard moves work where the entries have the focus.
    const std::pair<QAction *, QKeySequence> keys[] = {
        {TOCMoveUp, QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {TOCMoveDown, QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {TOCMoveOut, QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {TOCMoveIn, QKeySequence(Qt::CTRL | Qt::Key_Right)},
    };
    for (const auto &[action, key] : keys) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetShortcut);
        VST2->addAction(action);
    }
    using Move = ebook::compiler::TocEditorModel::Move;
    connect(TOCMoveUp, &QAction::triggered, this, [this] { moveEntries(Move::Up); });
    connect(TOCMoveDown, &QAction::triggered, this, [this] { moveEntries(Move::Down); });
    connect(TOCMoveOut, &QAction::triggered, this, [this] { moveEntries(Move::Out); });
    connect(TOCMoveIn, &QAction::triggered, this, [this] { moveEntries(Move::In); });
}

void TocPage::WireDragAndDrop() {
    connect(VST2, &TocTreeView::dragHovered, this,
            [this](const QModelIndex &target, TocEditorItemModel::DropSpot spot,
                   const QMimeData *data) {
                dropHint->setText(vst2Model->dropHint(data, target, spot));
            });
    connect(VST2, &TocTreeView::dragEnded, dropHint, &QLabel::clear);
    connect(VST2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { TOCMenu->popup(VST2->viewport()->mapToGlobal(at)); });
}

void TocPage::WireEntryTree() {
    connect(VST2->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TocPage::VST2Change);
    vst2Model->setProjectDir([this] { return project_->record.vproject_dir; });
    // Every change of the editor's tree resets the view; the entries the
    // author had opened stay open.
    connect(vst2Model, &QAbstractItemModel::modelReset, this, [this] {
        vst2Model->restoreExpansion(VST2);
        VST2Change();
    });
    connect(vst2Model, &TocEditorItemModel::dropFailed, this, [this](const QString &message) {
        dialogs_->message(this, message, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    });
    connect(VST2, &QTreeView::expanded, this,
            [this](const QModelIndex &i) { vst2Model->node(i)->expanded = true; });
    connect(VST2, &QTreeView::collapsed, this,
            [this](const QModelIndex &i) { vst2Model->node(i)->expanded = false; });
}

void TocPage::WireEntryFields() {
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
}

void TocPage::moveEntries(ebook::compiler::TocEditorModel::Move move) {
    if (locked_)
        return;
    bool moved = false;
    vst2Model->change([&] { moved = project_->toc.MoveSelected(move); });
    if (moved)
        emit changed(QStringLiteral("VST2"));
    const auto rows = VST2->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        VST2->selectionModel()->setCurrentIndex(rows.first(), QItemSelectionModel::NoUpdate);
}

void TocPage::TOCshowExecute() {
    QWidget *list = files_->lendList(JvPanel25);
    // Tab reaches the list where it now stands.
    QWidget::setTabOrder(Nav_order, list);
    QWidget::setTabOrder(list, findChild<QWidget *>(QStringLiteral("TOCaddFilesButton")));
}

void TocPage::TOChideExecute() {
    files_->takeListBack();
}

void TocPage::VST2Change() {
    const auto rows = VST2->selectionModel()->selectedRows();
    if (rows.size() == 1) {
        nFileLabel->setText(vst2Model->label(rows.first()));
        nFilePath->setText(vst2Model->page(rows.first()));
    } else {
        nFileLabel->clear();
        nFilePath->clear();
    }
}

void TocPage::releaseModel() {
    vst2Model->release();
}

void TocPage::showProject() {
    binding_->show();
    nFileLabel->clear();
    nFilePath->clear();
}

// Runs one of the editor's add commands: hourglass, the window live while
// titles are read (the project locked meanwhile), errors shown, view
// refreshed. The number of entries added; nothing for an empty file list, a
// failure, or while other long work runs.
std::optional<int> TocPage::addToToc(
    const std::function<std::optional<int>(const std::string &projectDir,
                                           const std::function<void()> &perFile)> &command) {
    if (locked_)
        return std::nullopt;
    WaitCursor wait;
    const BusyGuard busy([this](bool on) { emit busyChanged(on); });
    const std::string folder = project_->record.vproject_dir;
    const auto pump = [] { QApplication::processEvents(); };
    std::optional<int> added;
    try {
        vst2Model->change([&] { added = command(folder, pump); });
    } catch (const std::exception &error) {
        dialogs_->message(this, logicText(error.what()), Dialogs::Icon::Error,
                          Dialogs::Buttons::Ok);
        added.reset();
    }
    return added;
}

void TocPage::TOCAddHTMLExecute() {
    const auto added =
        addToToc([this](const std::string &folder, const std::function<void()> &pump) {
            return project_->toc.AddHtmlFiles(project_->files, folder, pump,
                                              project_->record.vproject_homefile);
        });
    if (added)
        dialogs_->message(this, logicText(ebook::compiler::FoundHtmlFilesMessage(*added)),
                          Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void TocPage::TOCaddAllExecute() {
    const auto added =
        addToToc([this](const std::string &folder, const std::function<void()> &pump) {
            return project_->toc.AddAllFiles(project_->files, folder, pump,
                                             project_->record.vproject_homefile);
        });
    if (added)
        dialogs_->message(this, logicText(ebook::compiler::FoundFilesMessage(*added)),
                          Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}

void TocPage::TOCaddFilesExecute() {
    addToToc([this](const std::string &folder, const std::function<void()> &pump) {
        return project_->toc.AddSelectedFiles(project_->files, folder, pump);
    });
}

void TocPage::TOCNewExecute() {
    vst2Model->change([this] { project_->toc.AddNewEntry(); });
}

void TocPage::TOCRemoveFilesExecute() {
    vst2Model->change([this] { project_->toc.RemoveSelected(); });
    nFileLabel->clear();
    nFilePath->clear();
}

void TocPage::TOCRemoveAllExecute() {
    vst2Model->change([this] { project_->toc.RemoveAll(); });
    nFileLabel->clear();
    nFilePath->clear();
}
