/*
 * Builds the compiler's main window and runs its project commands. The constructor stacks a tool
 * strip, a picture header and a stacked widget of pages in one column, hands one PageContext to
 * each page builder, binds the project record, and ends with FormCreate, which adds the
 * recent-files list and the change watch. New, Open, the recent list, Save and close all go
 * through askSaveChanges and markSaved, which compare a 64-bit fingerprint of the project with the
 * one stored at the last open, save or reset. A zero-interval single-shot timer refreshes the
 * caption's "*" mark; record changes, input events and lockProject all restart it. Page switches
 * go through showPage, and help topics follow the page and tab in view.
 */
#include "TForm1.h"
#include "StringConversion.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "CompilePage.h"
#include "FilesPage.h"
#include "InfoPage.h"
#include "ProjectBinding.h"
#include "QtNameCollator.h"
#include "SplashPage.h"
#include "TForm2.h"
#include "THelpWindow.h"
#include "TMostRecentFiles.h"
#include "TcompilerSplashForm.h"
#include "TocPage.h"
#include "WaitCursor.h"
#include "compiler/core/messages.h"
#include "compiler/core/project.h"
#include "compiler/core/project_changes.h"
#include "compiler/core/program_ini.h"
#include "platform/shell_open.h"
#include "ui-shared/TBB2.h"
#include "UiText.h"

namespace {
// The designed client area in pixels; the minimum and first window size add the menu bar's height
// to ClientHeight, so the pages keep this much room below the menu.
constexpr int ClientWidth = 761;
constexpr int ClientHeight = 496;
// Fixed height of the header strip; its page buttons are 33 pixels tall and the marker bar sits at
// y 27, both inside this height.
constexpr int HeaderHeight = 38;
} // namespace

TForm1::TForm1(Dialogs *dialogs, const QString &programFolder, const QString &settingsFile,
               QWidget *parent)
    : QMainWindow(parent), m_dialogs(dialogs), messageTable_(ebook::compiler::setmessages()),
      m_programFolder(programFolder),
      m_settingsFile(settingsFile.isEmpty()
                         ? QDir(programFolder).filePath(QStringLiteral("QCompiler.ini"))
                         : settingsFile),
      m_project(std::make_unique<ebook::compiler::Project>()),
      m_opener(&ebook::platform::ShellOpen) {
    setObjectName(QStringLiteral("TForm1"));
    // File names in the project sort with a collator built from the locale the environment names;
    // the file tree shares it through the shared pointer.
    m_project->files.SetCollator(
        std::make_shared<QtNameCollator>(ebook::compiler::CollationLocaleFromEnvironment()));
    setWindowTitle(logicText(ebook::compiler::kStartCaption));
    // The three About links are read once here; the About page reads these members when a link is
    // clicked, not when it is built.
    const ebook::compiler::MakerLinks links =
        ebook::compiler::LoadMakerLinks(m_settingsFile.toStdString());
    webAddress = toQ(links.web);
    supportMail = toQ(links.mail);
    forumAddress = toQ(links.forum);

    // Actions must exist before buildMenus, which adds them to the menus; any null action there
    // would be added as nothing.
    buildActions();
    buildMenus();

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Column order is tool strip, header, then the pages, which alone get stretch 1 and so take
    // every spare pixel of height.
    column->addWidget(BuildToolStrip());

    buildHeader(central);

    PageC1 = new QStackedWidget(central);
    PageC1->setObjectName(QStringLiteral("PageC1"));
    column->addWidget(PageC1, 1);

    // One context is made and passed to each page builder in turn; the builders run after PageC1
    // exists.
    const PageContext context = MakePageContext();
    BuildInfoTab(context);
    BuildCustomizeTab(context);
    BuildCompileAndAboutPages(context);

    setCentralWidget(central);
    // The binding is made only after every page exists, on the project's record; its changed
    // signal feeds the preview here and the caption timer in FormCreate.
    m_binding = new ProjectBinding(this, &m_project->record);
    // The preview shows the record: it follows every change of it.
    connect(m_binding, &ProjectBinding::changed, this, &TForm1::updatePreview);

    const int menuHeight = menuBar()->sizeHint().height();
    // The designed size is the smallest; larger windows give the lists and
    // trees the room.
    setMinimumSize(ClientWidth, ClientHeight + menuHeight);
    resize(ClientWidth, ClientHeight + menuHeight);
    // Centres the window on the primary screen's free area; with no screen the window keeps the
    // place the system gives it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Runs last because it needs FileMenu, the pages and m_binding, all made above.
    FormCreate();
}

// Creation step: the recent projects, the first page, the empty project, and
// the caption's watch on changes.
void TForm1::FormCreate() {
    // The recent list hangs off FileMenu, so buildMenus must have run; its clicks go through
    // MostRecentFiles1MenuClick so unsaved changes are asked about first.
    MostRecentFiles1 = new TMostRecentFiles(FileMenu, m_settingsFile, m_dialogs, this, this);
    MostRecentFiles1->setObjectName(QStringLiteral("MostRecentFiles1"));
    MostRecentFiles1->setOnMenuClick(
        [this](const QString &path) { MostRecentFiles1MenuClick(path); });
    // Starts on the About page with the first info sub-page already current, and fills the
    // controls from the empty record with no pictures (null outcome).
    showPage(TabAbout);
    Tab1Pages->setCurrentWidget(XPTabSheet1);
    recordToControls(nullptr);

    // A zero-interval single-shot timer fires once after the current events are handled; starting
    // it again before it fires only restarts it, so a burst of triggers gives one refreshCaption.
    m_changeCheck = new QTimer(this);
    m_changeCheck->setSingleShot(true);
    m_changeCheck->setInterval(0);
    connect(m_changeCheck, &QTimer::timeout, this, &TForm1::refreshCaption);
    connect(m_binding, &ProjectBinding::changed, m_changeCheck, qOverload<>(&QTimer::start));
    // The filter is installed on the whole application, so keys and clicks in the preview and
    // other windows also restart the check.
    qApp->installEventFilter(this);
}

// Never consumes an event: it only restarts the timer and returns whatever the base class filter
// answers. Without a project there is no caption mark to show, so nothing is started.
bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
    case QEvent::WindowActivate:
        if (m_projectPresent)
            m_changeCheck->start();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

TForm1::~TForm1() {
    // The views read the project's trees, which go before the views do.
    m_files->releaseModel();
    m_toc->releaseModel();
}

// Called once the other windows exist, after this window is built. The about window is passed on
// as a TBB2 only when qobject_cast finds that type; any other widget gives the info page null.
void TForm1::attachWindows(TForm2 *preview, TcompilerSplashForm *splash, QWidget *about,
                           THelpWindow *help) {
    m_preview = preview;
    m_splash = splash;
    m_splashPage->setSplashForm(splash);
    m_about = about;
    m_help = help;
    m_info->setAboutBox(qobject_cast<ebook::TBB2 *>(about));
}

// The suffix test is case-sensitive: "a.qvo" opens, while "a.QVO" or "a.txt" gets the
// not-compatible message with the argument put in front of it.
void TForm1::openFromCommandLine(const QString &argument) {
    if (argument.isEmpty())
        return;
    // A path typed in a terminal is taken from the current folder, and the
    // recent list gets the whole path.
    if (QFileInfo(argument).suffix() == QStringLiteral("qvo"))
        Open_qvoFile(QFileInfo(argument).absoluteFilePath());
    else
        m_dialogs->message(this, logicText(toStd(argument) + messageTable_.notCompatibleFile),
                           Dialogs::Icon::Error, Dialogs::Buttons::Ok);
}

// Example: with m_projectPath "/books/a.qvo" dialogs start in "/books"; with no project path they
// start in Documents, or in the home folder when Documents is not an existing folder.
QString TForm1::startFolder() const {
    if (!m_projectPath.isEmpty())
        return QFileInfo(m_projectPath).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// With no opener set the request is dropped without a message.
void TForm1::shellOpen(const QString &target) {
    if (m_opener)
        m_opener(target.toStdString());
}

ebook::compiler::Project &TForm1::project() {
    return *m_project;
}

// Each action is parented to the window and added to it, so its shortcut works while any widget of
// this window has focus.
void TForm1::buildActions() {
    auto make = [this](QAction *&action, const char *name, const char *caption,
                       const QKeySequence &key, QStyle::StandardPixmap icon) {
        action = new QAction(uiText(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setIcon(style()->standardIcon(icon));
        addAction(action);
    };
    make(NewProject, "NewProject", "新建(&N)", QKeySequence(Qt::CTRL | Qt::Key_N),
         QStyle::SP_FileIcon);
    make(OpenProject, "OpenProject", "打开(&O)", QKeySequence(Qt::CTRL | Qt::Key_O),
         QStyle::SP_DialogOpenButton);
    make(SaveProject, "SaveProject", "保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S),
         QStyle::SP_DialogSaveButton);
    make(ExitApp, "ExitApp", "退出(&X)", QKeySequence(Qt::CTRL | Qt::Key_X),
         QStyle::SP_DialogCloseButton);
    make(Help, "Help", "帮助(&H)", QKeySequence(Qt::CTRL | Qt::Key_H), QStyle::SP_DialogHelpButton);
    make(HelpContents, "HelpContents", "目录", QKeySequence(Qt::Key_F1),
         QStyle::SP_DialogHelpButton);
    make(CompileProject, "CompileProject", "编译", QKeySequence(Qt::Key_F9),
         QStyle::SP_BrowserReload);
    make(RunProject, "RunProject", "运行(&R)", QKeySequence(Qt::CTRL | Qt::Key_R),
         QStyle::SP_MediaPlay);
    make(RefreshFiles, "RefreshFiles", "刷新文件列表", QKeySequence(Qt::Key_F5),
         QStyle::SP_BrowserReload);
    // No project exists yet: lockProject enables Compile and Refresh once one is present, and
    // Vcompile_fileChange decides Run.
    CompileProject->setEnabled(false);
    RunProject->setEnabled(false);
    RefreshFiles->setEnabled(false);

    connect(NewProject, &QAction::triggered, this, &TForm1::NewProjectExecute);
    connect(OpenProject, &QAction::triggered, this, &TForm1::OpenProjectExecute);
    connect(SaveProject, &QAction::triggered, this, &TForm1::SaveProjectExecute);
    connect(ExitApp, &QAction::triggered, this, &QWidget::close);
    // Help and Help > Contents run the same handler, so both open the topic of the page in view.
    connect(Help, &QAction::triggered, this, &TForm1::HelpContentsExecute);
    connect(HelpContents, &QAction::triggered, this, &TForm1::HelpContentsExecute);
    connect(CompileProject, &QAction::triggered, this, &TForm1::CompileProjectExecute);
    connect(RefreshFiles, &QAction::triggered, this, &TForm1::RefreshFilesExecute);
    // Run from the menu takes the same path as the compile page's run button, launching the output
    // file that page names.
    connect(RunProject, &QAction::triggered, this, [this] { m_compile->runeBookClick(); });
}

void TForm1::buildMenus() {
    // The File menu's object name is "File1", not its variable name; tests look controls up by
    // object name.
    FileMenu = menuBar()->addMenu(uiText("文件(&F)"));
    FileMenu->setObjectName(QStringLiteral("File1"));
    FileMenu->addAction(NewProject);
    FileMenu->addAction(OpenProject);
    FileMenu->addAction(SaveProject);
    FileMenu->addSeparator();
    FileMenu->addAction(ExitApp);

    QMenu *projectMenu = menuBar()->addMenu(uiText("方案(&P)"));
    projectMenu->addAction(CompileProject);
    projectMenu->addAction(RunProject);
    projectMenu->addSeparator();
    projectMenu->addAction(RefreshFiles);

    QMenu *helpMenu = menuBar()->addMenu(uiText("帮助(&H)"));
    helpMenu->addAction(HelpContents);
    helpMenu->addSeparator();
    // The home-page item opens webAddress as read from the settings file; an empty address still
    // goes to the opener.
    QUIRVOSoftwareHomePage1 = helpMenu->addAction(uiText("QUIRVO Software 主页"));
    QUIRVOSoftwareHomePage1->setObjectName(QStringLiteral("QUIRVOSoftwareHomePage1"));
    connect(QUIRVOSoftwareHomePage1, &QAction::triggered, this, [this] { shellOpen(webAddress); });
    helpMenu->addSeparator();
    About1 = helpMenu->addAction(uiText("关于"));
    About1->setObjectName(QStringLiteral("About1"));
    connect(About1, &QAction::triggered, this, &TForm1::About1Click);
}

// The header is a scaled picture label added below the tool strip; its buttons and marker are its
// children, placed by absolute pixel geometry rather than a layout. The cast relies on the central
// widget's layout being the QVBoxLayout the constructor made.
void TForm1::buildHeader(QWidget *central) {
    auto *header = new QLabel(central);
    header->setObjectName(QStringLiteral("HeaderStrip"));
    header->setFixedHeight(HeaderHeight);
    header->setAutoFillBackground(true);
    header->setStyleSheet(QStringLiteral("QLabel#HeaderStrip { background: white; }"));
    header->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/header.png")));
    header->setScaledContents(true);
    static_cast<QVBoxLayout *>(central->layout())->addWidget(header);

    auto make = [header](QToolButton *&button, const char *name, const char *caption, int x,
                         int width) {
        button = new QToolButton(header);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(uiText(caption));
        button->setAutoRaise(true);
        button->setGeometry(x, 0, width, 33);
        button->setStyleSheet(
            QStringLiteral("QToolButton { font-size: 11pt; font-weight: bold; color: #1d3f73; }"));
        // Every page button starts hidden; it stays clickable in code through MI1Click and the
        // others.
        button->hide();
    };
    // Widths centre each caption over its page marker.
    make(MI1, "MI1", "信息", 9, 130);
    make(MI2, "MI2", "自定义", 139, 139);
    make(MI4, "MI4", "编译", 383, 122);
    connect(MI1, &QToolButton::clicked, this, &TForm1::MI1Click);
    connect(MI2, &QToolButton::clicked, this, &TForm1::MI2Click);
    connect(MI4, &QToolButton::clicked, this, &TForm1::MI4Click);

    // A yellow bar 81 by 5 pixels at x 40, y 27 of the header, hidden like the buttons.
    Shape1 = new QFrame(header);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("background: #ffd800;"));
    Shape1->setGeometry(40, 27, 81, 5);
    Shape1->hide();
}

void TForm1::lockProject(bool locked) {
    m_locked = locked;
    // Example: locked, all five actions switch off; unlocked with no project only New and Open
    // switch on; unlocked with a project all five do. Run is not in this list and is left to
    // Vcompile_fileChange.
    for (QAction *a : {NewProject, OpenProject, SaveProject, CompileProject, RefreshFiles})
        a->setEnabled(!locked && (a == NewProject || a == OpenProject || m_projectPresent));
    for (QAction *a : MostRecentFiles1->items())
        a->setEnabled(!locked);
    for (QWidget *w : {static_cast<QWidget *>(MI1), static_cast<QWidget *>(MI2),
                       static_cast<QWidget *>(MI4), Tab1, Tab2})
        w->setEnabled(!locked);
    // Each page gets the same lock, so its own buttons cannot start a second scan or replace the
    // trees mid-run.
    m_files->lock(locked);
    m_toc->lock(locked);
    m_compile->lock(locked);
    // A scan or a build changes the project's fields when it ends.
    if (m_changeCheck)
        m_changeCheck->start();
}

// Without a project the caption set in the constructor stays as it is.
void TForm1::refreshCaption() {
    if (!m_projectPresent)
        return;
    const QString caption =
        logicText(ebook::compiler::CompilerCaption(m_projectPath.toStdString()));
    // Example: a changed project shows "*" before the caption from CompilerCaption, and loses it
    // when markSaved stores the current fingerprint.
    setWindowTitle(projectChanged() ? QStringLiteral("*") + caption : caption);
}

// A whole-project fingerprint against the stored one; with no project this is always false, so
// New, Open and close ask nothing.
bool TForm1::projectChanged() const {
    return m_projectPresent && ebook::compiler::ProjectFingerprint(*m_project) != m_savedPrint;
}

void TForm1::markSaved() {
    // The fingerprint is taken before the caption refresh, so the caption drops its "*" in the
    // same call.
    m_savedPrint = ebook::compiler::ProjectFingerprint(*m_project);
    refreshCaption();
    // A saved project's eBook goes beside its file.
    m_compile->Vcompile_fileChange();
}

// Asks whether to save the project's changes; Yes saves them. False when the
// command must stop: Cancel, or a save that wrote nothing, so the author's
// changes are not thrown away. A project without changes is not asked about.
bool TForm1::askSaveChanges() {
    if (!projectChanged())
        return true;
    const auto answer = m_dialogs->message(this, uiText(messageTable_.saveChanges),
                                           Dialogs::Icon::Question, Dialogs::Buttons::YesNoCancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // No gives true without saving. Yes gives what the save gives, so a cancelled file dialog or a
    // failed write stops New, Open or close.
    return answer != QMessageBox::Yes || SaveProjectExecute();
}

void TForm1::NewProjectExecute() {
    if (!askSaveChanges())
        return;
    // Order matters: reset, clear the path, then markSaved, so the empty project's fingerprint
    // counts as saved and an untitled project shows no "*".
    resetProject();
    m_projectPath.clear();
    markSaved();
    updatePreview();
    showPage(Tab1);
}

void TForm1::OpenProjectExecute() {
    if (!askSaveChanges())
        return;
    const QString chosen =
        m_dialogs->openFile(this, QString(), startFolder(), uiText(messageTable_.projectFilter));
    if (chosen.isEmpty())
        return;
    // The suffix is checked after the dialog returns; a file of another type keeps the current
    // project and only shows the error.
    if (QFileInfo(chosen).suffix() != QStringLiteral("qvo")) {
        m_dialogs->message(this, logicText(toStd(chosen) + messageTable_.notCompatibleFile),
                           Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    // The busy cursor lasts until this function returns, covering the whole open.
    WaitCursor wait;
    Open_qvoFile(chosen);
}

void TForm1::MostRecentFiles1MenuClick(const QString &path) {
    // Recent paths skip the dialog and the suffix check and are opened as stored.
    if (askSaveChanges())
        Open_qvoFile(path);
}

bool TForm1::SaveProjectExecute() {
    if (m_projectPath.isEmpty()) {
        QString chosen = m_dialogs->saveFile(this, QString(), startFolder(),
                                             uiText(messageTable_.projectFilter));
        if (chosen.isEmpty())
            return false;
        // The ending is compared case-sensitively: "book" becomes "book.qvo", and "book.QVO"
        // becomes "book.QVO.qvo".
        if (!chosen.endsWith(QStringLiteral(".qvo"), Qt::CaseSensitive))
            chosen += QStringLiteral(".qvo");
        m_projectPath = chosen;
        if (!save2qvo()) {
            // Nothing was written there: the next save asks for a name again.
            m_projectPath.clear();
            return false;
        }
    } else if (!save2qvo()) {
        return false;
    }
    // Reached only after a write succeeded, so the saved fingerprint always matches a file on
    // disk.
    markSaved();
    return true;
}

void TForm1::closeEvent(QCloseEvent *event) {
    // Three gates in order: a running job, the exit question, then unsaved changes; each refusal
    // ignores the event and the window stays.
    if (m_locked) {
        // A close while a scan or build runs would free what it works on:
        // stop the build, and let the author close once it has ended.
        m_compile->doCancelClick();
        event->ignore();
        return;
    }
    if (m_dialogs->message(this, uiText(messageTable_.confirmExit), Dialogs::Icon::Question,
                           Dialogs::Buttons::YesNo) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    if (!askSaveChanges()) {
        event->ignore();
        return;
    }
    // The preview and help windows are only hidden here, not closed or deleted.
    if (m_preview)
        m_preview->hide();
    if (m_help)
        m_help->hide();
    event->accept();
}

// F1, the Help button and Help > Contents: our own help window, at the
// topic of the page in view.
void TForm1::HelpContentsExecute() {
    if (m_help)
        m_help->showTopic(helpTopicOfShownPage(), this);
}

QString TForm1::helpTopicOfShownPage() const {
    QWidget *page = PageC1->currentWidget();
    const auto sub = [](QTabWidget *tabs, std::initializer_list<const char *> topics) {
        // The tab index is clamped into the topic list: index -1 (no tab) gives the first topic
        // and an index past the list gives the last.
        const int at = std::clamp(tabs->currentIndex(), 0, int(topics.size()) - 1);
        return QString::fromLatin1(topics.begin()[at]);
    };
    if (page == Tab1)
        return sub(Tab1Pages, {"Image5", "Image27", "Image4"});
    if (page == Tab2)
        return sub(Tab2Pages, {"Image3", "Image25", "Image9", "Image11", "Image12", "Image13"});
    if (page == Tab4)
        return sub(Tab4Pages, {"Image14", "Image16"});
    return QStringLiteral("Image5");
}

void TForm1::RefreshFilesExecute() {
    // Checked again here because a direct call bypasses the action's disabled state; otherwise
    // shows the file list sub-page, then rescans.
    if (!m_projectPresent || m_locked)
        return;
    showPage(Tab1);
    Tab1Pages->setCurrentWidget(XPTabSheet2);
    m_files->refreshClick();
}

// Only switches to the compile page and hides the preview; the build starts from that page's
// button.
void TForm1::CompileProjectExecute() {
    showPage(Tab4);
    if (m_preview)
        m_preview->hide();
}

void TForm1::showPage(QWidget *page) {
    PageC1->setCurrentWidget(page);
    // setCurrentWidget emits currentChanged only when the index really changes, so it is emitted
    // here by hand and listeners run even when the page was already shown.
    emit PageC1->currentChanged(PageC1->currentIndex());
}

void TForm1::MI1Click() {
    // The info and compile pages hide the preview; only the customize page leaves it showing.
    showPage(Tab1);
    if (m_preview)
        m_preview->hide();
}

void TForm1::MI2Click() {
    showPage(Tab2);
}

void TForm1::MI4Click() {
    showPage(Tab4);
    if (m_preview)
        m_preview->hide();
}

void TForm1::About1Click() {
    showPage(TabAbout);
}

// The button has no parent until the caller's layout takes it. The topic is copied into a QString,
// so the char pointer need not outlive this call, and the help window opens next to the clicked
// button.
QWidget *TForm1::helpButton(const char *name, const char *page) {
    auto *button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setText(QStringLiteral("?"));
    button->setToolTip(uiText("帮助"));
    button->setFixedSize(20, 20);
    const QString topic = QString::fromLatin1(page);
    connect(button, &QToolButton::clicked, this, [this, topic, button] {
        if (m_help)
            m_help->showTopic(topic, button);
    });
    return button;
}
