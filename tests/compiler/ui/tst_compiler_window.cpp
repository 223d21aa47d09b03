// Drives the real compiler window offscreen; every question is answered by
// ScriptedDialogs.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QClipboard>
#include <QComboBox>
#include <QTextBlock>
#include <QTest>
#include <QTreeWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <memory>

#include "CompilePage.h"
#include "FileListItemModel.h"
#include "FilesPage.h"
#include "CompilerHarness.h"
#include "ScriptedDialogs.h"
#include "TForm1.h"
#include "TForm2.h"
#include "THelpWindow.h"
#include "TMostRecentFiles.h"
#include "TcompilerSplashForm.h"
#include "TocEditorItemModel.h"
#include "TocPage.h"
#include "LinkFindingsView.h"
#include "PageSourceDialog.h"
#include "compiler/core/build_pipeline.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "QtNameCollator.h"
#include "WindowFont.h"
#include "compiler/cli/icu_name_collator.h"
#include "UiText.h"
#include "tests/support/fixtures.h"
#include "tests/support/translations.h"
#include "ui-shared/TBB2.h"
#include "ui-shared/Translation.h"

namespace {
// Takes back the translations a test installed, however the test ends.
struct TranslationsRemoved {
    ~TranslationsRemoved() { ebook::test::RemoveTranslations(); }
};

// Sends a drag enter, move and drop of `mime` to `view` at `where`. The
// offscreen platform has no drag manager to turn Ctrl into a copy, so the
// action is set the way a desktop's drag does.
void dropAt(QTreeView *view, const QPoint &where, QMimeData *mime, Qt::KeyboardModifiers keys) {
    QWidget *port = view->viewport();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    const Qt::DropAction action = keys == Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
    QDragEnterEvent enter(where, actions, mime, Qt::LeftButton, keys);
    enter.setDropAction(action);
    QCoreApplication::sendEvent(port, &enter);
    QDragMoveEvent move(where, actions, mime, Qt::LeftButton, keys);
    move.setDropAction(action);
    QCoreApplication::sendEvent(port, &move);
    QDropEvent drop(where, actions, mime, Qt::LeftButton, keys);
    drop.setDropAction(action);
    QCoreApplication::sendEvent(port, &drop);
    delete mime;
}
} // namespace

class TestCompilerWindow : public QObject {
    Q_OBJECT
  private slots:
    void startState();
    void actions_data();
    void actions();
    void newSaveOpenClose();
    void saveAppendsExtension_data();
    void saveAppendsExtension();
    void commandLine();
    void failedOpenOrSaveKeepsWork();
    void recentProjects();
    void scanAndTriStateChecks();
    void longWorkKeepsWindowLive();
    void headerClickSorts();
    void dropFilesOnSecondLevelEntry();
    void ctrlDragCopiesEntry();
    void tocEditorButtonsKeysAndDropHints_data();
    void tocEditorButtonsKeysAndDropHints();
    void commandsActOnTheViewsSelection();
    void previewButtonPositions_data();
    void previewButtonPositions();
    void previewTakesTheWindowSizeAndKeepsTheLogoOffTheButtons();
    void numberCheck_data();
    void numberCheck();
    void buildCancelledThenFinished();
    void linkFindingsAfterBuild();
    void manyLinkFindings_data();
    void manyLinkFindings();
    void ie11FindingsForWindows_data();
    void ie11FindingsForWindows();
    void iconChoice();
    void filesOutsideTheSiteAndUnreadableFolders();
    void windowPageHandlers();
    void rowDefaultButton();
    void toolbarColours();
    void aboutPreview();
    void splashPreview();
    void helpTopics();
    void resetShowsFirstSubPagesAndHidesPreview();
    void runDisabledUntilAProjectExists();
    void linksOpenThroughTheShellOpener();
    void windowFont();
    void collationMatchesCommandLine_data();
    void collationMatchesCommandLine();
    void screenshots();
    void translationShipped();
    void englishInterface();
};

void TestCompilerWindow::startState() {
    Harness h;
    TForm1 &f = *h.form;
    auto *compile = child<QAction>(&f, "CompileProject");
    auto *marker = child<QFrame>(&f, "Shape1");
    QCOMPARE(f.windowTitle(), QStringLiteral(" QUIRVO 电子书编译器 - 版本 3.0"));
    QCOMPARE(shownPage(&f), QStringLiteral("TabAbout"));
    for (const char *name : {"MI1", "MI2", "MI4"})
        QVERIFY(child<QToolButton>(&f, name)->isHidden());
    QVERIFY(marker->isHidden());
    QVERIFY(!compile->isEnabled());
    QVERIFY(!child<QAction>(&f, "RunProject")->isEnabled());
    QCOMPARE(shownPage(&f, "Tab1Pages"), QStringLiteral("XPTabSheet1"));

    // F9 does nothing before a project exists; after New it shows the compile page.
    compile->trigger();
    QCOMPARE(shownPage(&f), QStringLiteral("TabAbout"));
    f.NewProjectExecute();
    compile->trigger();
    QCOMPARE(shownPage(&f), QStringLiteral("Tab4"));
    QCOMPARE(marker->geometry(), QRect(412, 27, 64, 5));
    f.MI2Click();
    QCOMPARE(marker->geometry(), QRect(168, 27, 81, 5));
    f.About1Click();
    QVERIFY(marker->isHidden());
}

void TestCompilerWindow::actions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("new") << "NewProject"
                         << "新建(&N)" << QKeySequence("Ctrl+N") << true;
    QTest::newRow("open") << "OpenProject"
                          << "打开(&O)" << QKeySequence("Ctrl+O") << true;
    QTest::newRow("save") << "SaveProject"
                          << "保存(&S)" << QKeySequence("Ctrl+S") << true;
    QTest::newRow("exit") << "ExitApp"
                          << "退出(&X)" << QKeySequence("Ctrl+X") << true;
    QTest::newRow("help") << "Help"
                          << "帮助(&H)" << QKeySequence("Ctrl+H") << true;
    QTest::newRow("contents") << "HelpContents"
                              << "目录" << QKeySequence("F1") << true;
    QTest::newRow("compile") << "CompileProject"
                             << "编译" << QKeySequence("F9") << false;
    QTest::newRow("run") << "RunProject"
                         << "运行(&R)" << QKeySequence("Ctrl+R") << false;
}

void TestCompilerWindow::actions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);
    Harness h;
    auto *action = h.form->findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
}

void TestCompilerWindow::newSaveOpenClose() {
    Harness h;
    TForm1 &f = *h.form;
    const QString saved = h.program.filePath(QStringLiteral("mybook.qvo"));

    f.NewProjectExecute();
    QVERIFY(h.dialogs.shown.isEmpty()); // no project yet: no question
    QCOMPARE(f.windowTitle(), ProjectCaption);
    QCOMPARE(shownPage(&f), QStringLiteral("Tab1"));
    QVERIFY(!child<QToolButton>(&f, "MI1")->isHidden());
    QVERIFY(child<QAction>(&f, "CompileProject")->isEnabled());
    QCOMPARE(child<QLineEdit>(&f, "vEnumber")->text().size(), 38);

    child<QLineEdit>(&f, "vproject_title")->setText(QStringLiteral("书名"));
    h.dialogs.files << h.program.filePath(QStringLiteral("mybook"));
    f.SaveProjectExecute();
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(f.windowTitle(), ProjectCaption + QStringLiteral("  [mybook.qvo]"));

    // New with unsaved changes: Cancel keeps everything.
    child<QLineEdit>(&f, "vauthor")->setText(QStringLiteral("作者"));
    h.dialogs.answers << QMessageBox::Cancel;
    f.NewProjectExecute();
    QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("要保存对目前方案的更改吗？"));
    QCOMPARE(h.dialogs.shown.last().buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(child<QLineEdit>(&f, "vproject_title")->text(), QStringLiteral("书名"));
    QCOMPARE(f.projectPath(), saved);

    // No: reset without saving.
    h.dialogs.answers << QMessageBox::No;
    f.NewProjectExecute();
    QCOMPARE(h.dialogs.shown.size(), 2);
    QCOMPARE(child<QLineEdit>(&f, "vproject_title")->text(), QString());
    QCOMPARE(f.windowTitle(), ProjectCaption);

    // Open without a path: no question; the saved values come back.
    h.dialogs.shown.clear();
    h.dialogs.files << saved;
    f.OpenProjectExecute();
    QVERIFY(h.dialogs.shown.isEmpty());
    QCOMPARE(child<QLineEdit>(&f, "vproject_title")->text(), QStringLiteral("书名"));
    QCOMPARE(f.windowTitle(), ProjectCaption + QStringLiteral("  [mybook.qvo]"));
    QVERIFY(!QGuiApplication::overrideCursor());

    // A name whose extension is not exactly ".qvo" is refused.
    h.dialogs.files << h.program.filePath(QStringLiteral("other.QVO"));
    f.OpenProjectExecute();
    QCOMPARE(h.dialogs.shown.last().text,
             h.program.filePath(QStringLiteral("other.QVO")) + QStringLiteral(" 不是兼容的文件。"));
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Error);
    QCOMPARE(f.projectPath(), saved);

    // Close: No to the exit question keeps the window without the save question.
    f.show();
    h.dialogs.shown.clear();
    h.dialogs.answers << QMessageBox::No;
    QVERIFY(!f.close());
    QCOMPARE(h.dialogs.texts(), QStringList{QStringLiteral("您想要退出吗？")});
    // Yes, then Yes to saving: the project file is written again.
    child<QLineEdit>(&f, "vproject_title")->setText(QStringLiteral("新书名"));
    h.dialogs.answers << QMessageBox::Yes << QMessageBox::Yes;
    QVERIFY(f.close());
    ebook::compiler::Project reopened;
    ebook::compiler::Open_qvoFile(reopened, saved.toStdString());
    QCOMPARE(QString::fromStdString(reopened.record.vproject_title), QStringLiteral("新书名"));
}

void TestCompilerWindow::saveAppendsExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "book"
                                  << "book.qvo";
    QTest::newRow("upper-case extension") << "book.QVO"
                                          << "book.QVO.qvo";
    QTest::newRow("exact extension") << "book.qvo"
                                     << "book.qvo";
}

void TestCompilerWindow::saveAppendsExtension() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Harness h;
    h.form->NewProjectExecute();
    h.dialogs.files << h.program.filePath(chosen);
    h.form->SaveProjectExecute();
    QVERIFY(QFileInfo::exists(h.program.filePath(written)));
    QCOMPARE(h.form->projectPath(), h.program.filePath(written));
}

void TestCompilerWindow::commandLine() {
    QTemporaryDir dir;
    ebook::compiler::Project project;
    project.record.vproject_title = "命令行";
    project.record.projectPath = dir.filePath(QStringLiteral("cmd.qvo")).toStdString();
    ebook::compiler::save2qvo(project);

    Harness refused;
    refused.form->openFromCommandLine(dir.filePath(QStringLiteral("cmd.QVO")));
    QCOMPARE(refused.dialogs.texts(), QStringList{dir.filePath(QStringLiteral("cmd.QVO")) +
                                                  QStringLiteral(" 不是兼容的文件。")});
    QCOMPARE(shownPage(refused.form.get()), QStringLiteral("TabAbout"));

    Harness opened;
    opened.form->openFromCommandLine(dir.filePath(QStringLiteral("cmd.qvo")));
    QVERIFY(opened.dialogs.shown.isEmpty());
    QCOMPARE(shownPage(opened.form.get()), QStringLiteral("Tab1"));
    QCOMPARE(child<QLineEdit>(opened.form.get(), "vproject_title")->text(),
             QStringLiteral("命令行"));

    // A name typed in a terminal is taken from the current folder, and the
    // recent list keeps the whole path.
    Harness relative;
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    relative.form->openFromCommandLine(QStringLiteral("cmd.qvo"));
    QDir::setCurrent(before);
    QVERIFY(relative.dialogs.shown.isEmpty());
    QCOMPARE(relative.form->projectPath(),
             QFileInfo(dir.filePath(QStringLiteral("cmd.qvo"))).absoluteFilePath());
    QCOMPARE(QString::fromStdString(relative.recent()->list().Files().front()),
             relative.form->projectPath());

    // A file without the project blocks is refused: reset project, no path.
    const QString junk = dir.filePath(QStringLiteral("junk.qvo"));
    writeFile(junk, "not a project");
    opened.form->Open_qvoFile(junk);
    QCOMPARE(opened.dialogs.texts().last(),
             junk + QLatin1Char('\n') + QString::fromUtf8(ebook::compiler::kNotAProjectFile));
    QCOMPARE(opened.form->projectPath(), QString());
    QCOMPARE(opened.form->windowTitle(), ProjectCaption);
    QCOMPARE(child<QLineEdit>(opened.form.get(), "vproject_title")->text(), QString());
    QCOMPARE(shownPage(opened.form.get()), QStringLiteral("Tab1"));
    // A refused file does not move the window to another page.
    opened.form->MI4Click();
    opened.form->Open_qvoFile(junk);
    QCOMPARE(shownPage(opened.form.get()), QStringLiteral("Tab4"));
}

// An open that fails leaves no project path behind, and a save that fails
// stops the command that asked for it, so nothing the author has is lost.
void TestCompilerWindow::failedOpenOrSaveKeepsWork() {
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    const QString first = h.program.filePath(QStringLiteral("first.qvo"));
    h.dialogs.files << first;
    QVERIFY(f.SaveProjectExecute());
    const QByteArray firstBytes = [&] {
        QFile file(first);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    const QString unreadable = h.program.filePath(QStringLiteral("folder.qvo"));
    QVERIFY(QDir().mkpath(unreadable));
    f.Open_qvoFile(unreadable);
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Error);
    QVERIFY(h.dialogs.shown.last().text.startsWith(unreadable + QLatin1Char('\n')));
    QCOMPARE(f.projectPath(), QString());
    QCOMPARE(f.windowTitle(), ProjectCaption);

    // A save into a "folder" that is a file writes nothing and keeps no path.
    writeFile(h.program.filePath(QStringLiteral("plain")), "x");
    child<QLineEdit>(&f, "vproject_title")->setText(QStringLiteral("未保存"));
    h.dialogs.files << h.program.filePath(QStringLiteral("plain/book.qvo"));
    QVERIFY(!f.SaveProjectExecute());
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Error);
    QCOMPARE(f.projectPath(), QString());
    QCOMPARE(f.windowTitle(), ProjectCaption);

    // The folder of a saved project turns into a file: New and Close stop
    // at the failed save instead of dropping the changes.
    const QString sub = h.program.filePath(QStringLiteral("sub"));
    h.dialogs.files << sub + QStringLiteral("/book.qvo");
    QVERIFY(QDir().mkpath(sub));
    QVERIFY(f.SaveProjectExecute());
    QVERIFY(QDir(sub).removeRecursively());
    writeFile(sub, "x");
    child<QLineEdit>(&f, "vauthor")->setText(QStringLiteral("改动"));
    h.dialogs.answers << QMessageBox::Yes;
    f.NewProjectExecute();
    QCOMPARE(child<QLineEdit>(&f, "vproject_title")->text(), QStringLiteral("未保存"));
    QCOMPARE(f.projectPath(), sub + QStringLiteral("/book.qvo"));
    f.show();
    h.dialogs.answers << QMessageBox::Yes << QMessageBox::Yes;
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    QFile file(first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), firstBytes);
}

void TestCompilerWindow::recentProjects() {
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 1; i <= 5; ++i) {
        ebook::compiler::Project project;
        project.record.projectPath = dir.filePath(QStringLiteral("p%1.qvo").arg(i)).toStdString();
        ebook::compiler::save2qvo(project);
        paths << QString::fromStdString(project.record.projectPath.string());
    }
    const QString program = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(program);
    {
        Harness h(program);
        QCOMPARE(h.menuTexts().first(),
                 QStringLiteral("新建(&N)")); // empty list: no extra separator
        for (const QString &p : paths)
            h.form->Open_qvoFile(p);
        const QStringList expected{QStringLiteral("&1  ") + paths[4],
                                   QStringLiteral("&2  ") + paths[3],
                                   QStringLiteral("&3  ") + paths[2],
                                   QStringLiteral("&4  ") + paths[1],
                                   QStringLiteral("-"),
                                   QStringLiteral("新建(&N)")};
        QCOMPARE(h.menuTexts().mid(0, 6), expected);
        // Choosing another project opens it at once, without the save question.
        h.recent()->clickEntry(2);
        QVERIFY(h.dialogs.shown.isEmpty());
        QCOMPARE(h.form->projectPath(), paths[2]);
        QCOMPARE(h.menuTexts().first(), QStringLiteral("&1  ") + paths[2]);
    }
    // Written when the window went away; read back by the next one.
    Harness again(program);
    QCOMPARE(again.menuTexts().first(), QStringLiteral("&1  ") + paths[2]);
    QFile::remove(paths[4]);
    const int gone = again.menuTexts().indexOf(QStringLiteral("&2  ") + paths[4]);
    QCOMPARE(gone, 1);
    again.recent()->clickEntry(1);
    QCOMPARE(again.dialogs.texts().last(),
             QStringLiteral("文件...\n\"") + paths[4] + QStringLiteral("\"\n已经不存在了。"));
    QVERIFY(!again.menuTexts().join(QLatin1Char('|')).contains(paths[4]));
    // Every entry vanished: the separator below the entries goes too.
    for (const QString &p : paths)
        QFile::remove(p);
    while (!again.recent()->list().Files().empty())
        again.recent()->clickEntry(0);
    QCOMPARE(again.menuTexts().first(), QStringLiteral("新建(&N)"));
}

void TestCompilerWindow::scanAndTriStateChecks() {
    QTemporaryDir dir;
    Harness h;
    const QString site = h.newProjectOnSite(dir);
    TForm1 &f = *h.form;
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(child<QLabel>(&f, "ltotalfiles")->text(), QStringLiteral("4"));
    QVERIFY(child<QLabel>(&f, "Ltotalsize")->text().endsWith(QStringLiteral(" KB")));
    QVERIFY(h.VST->isEnabled());
    const QModelIndex root = h.vstModel->index(0, 0);
    QCOMPARE(root.data().toString(), QDir::toNativeSeparators(site));
    QVERIFY(h.VST->isExpanded(root));
    QCOMPARE(root.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    const QModelIndex small = h.file(QStringLiteral("small.png"));
    QVERIFY(small.isValid());
    QCOMPARE(small.siblingAtColumn(1).data().toString(), QStringLiteral(".png"));
    QCOMPARE(small.siblingAtColumn(2).data().toString(), QStringLiteral("9 KB"));
    QVERIFY(h.vstModel->setData(small, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(small.parent().data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QCOMPARE(root.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);

    h.files->CheckAll(false);
    QCOMPARE(h.file(QStringLiteral("index.htm")).data(Qt::CheckStateRole).value<Qt::CheckState>(),
             Qt::Unchecked);
    // Nothing checked: the HTML command adds nothing and says so.
    h.toc->TOCAddHTMLExecute();
    QCOMPARE(h.dialogs.texts().last(), QStringLiteral("找到 0 个HTML文件"));
    QCOMPARE(h.vst2Model->rowCount(), 0);
    h.files->CheckAll(true);
    QCOMPARE(small.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // Context menu: the selection-bound items follow the selection.
    h.VST->selectionModel()->clearSelection();
    emit h.VST->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(!child<QAction>(&f, "CheckSelected")->isEnabled() &&
            !child<QAction>(&f, "UnCheckSelected")->isEnabled() &&
            !child<QAction>(&f, "FileProperties")->isEnabled());
    QVERIFY(child<QAction>(&f, "Check1")->isEnabled() &&
            child<QAction>(&f, "SetHomepage")->isEnabled());
    child<QMenu>(&f, "VSTPopupMenu")->hide();
    h.VST->selectionModel()->select(small, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    emit h.VST->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(child<QAction>(&f, "CheckSelected")->isEnabled() &&
            child<QAction>(&f, "FileProperties")->isEnabled());
    child<QMenu>(&f, "VSTPopupMenu")->hide();
    child<QAction>(&f, "UnCheckSelected")->trigger();
    QCOMPARE(small.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    child<QAction>(&f, "CheckSelected")->trigger();
    QCOMPARE(small.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // Properties of the focused file, in a dialog of our own.
    h.VST->setCurrentIndex(small);
    QString propertiesName;
    QTimer::singleShot(0, &f, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        propertiesName = dialog->findChild<QLabel *>(QStringLiteral("nameValue"))->text();
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("sizeValue")));
        dialog->close();
    });
    child<QAction>(&f, "FileProperties")->trigger();
    QCOMPARE(propertiesName, QStringLiteral("small.png"));
    h.VST->selectionModel()->clearSelection();

    // Home page: none selected gives the message; a selected file gets the marker.
    h.files->SetHomepageExecute();
    QCOMPARE(h.dialogs.texts().last(), QStringLiteral("没有选择文件。"));
    h.VST->selectionModel()->select(h.file(QStringLiteral("index.htm")),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
    h.files->SetHomepageExecute();
    QCOMPARE(child<QLineEdit>(&f, "vproject_homefile")->text(), QStringLiteral("index.htm"));
    QVERIFY(
        !h.file(QStringLiteral("index.htm")).siblingAtColumn(3).data(Qt::DecorationRole).isNull());
    QVERIFY(
        h.file(QStringLiteral("about.htm")).siblingAtColumn(3).data(Qt::DecorationRole).isNull());
}

// The scan and the reading of page titles let events run: a timer fires in
// the middle, while the hourglass shows and the project commands are off.
void TestCompilerWindow::longWorkKeepsWindowLive() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    auto *newProject = child<QAction>(&f, "NewProject");
    auto *infoPage = child<QWidget>(&f, "Tab1");
    f.NewProjectExecute();
    int livePauses = 0;
    const auto expectLivePause = [&] {
        QTimer::singleShot(0, &f, [&] {
            if (QGuiApplication::overrideCursor() && !newProject->isEnabled() &&
                !infoPage->isEnabled())
                ++livePauses;
        });
    };
    expectLivePause();
    h.scan(makeSite(dir));
    expectLivePause();
    h.toc->TOCaddAllExecute();
    QCOMPARE(livePauses, 2);
    QCOMPARE(h.vst2Model->rowCount(), 4);
    QVERIFY(newProject->isEnabled() && infoPage->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestCompilerWindow::headerClickSorts() {
    QTemporaryDir dir;
    Harness h;
    h.newProjectOnSite(dir);
    h.form->show();
    showSubPage(h.form.get(), "Tab1Pages", "XPTabSheet2");
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    const QModelIndex img = h.file(QStringLiteral("img"));
    QCOMPARE(h.childNames(img),
             (QStringList{QStringLiteral("large.png"), QStringLiteral("small.png")}));

    // First click after a scan sorts descending, the second ascending again.
    QHeaderView *header = h.VST->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(h.childNames(h.file(QStringLiteral("img"))),
             (QStringList{QStringLiteral("large.png"), QStringLiteral("small.png")}));
    QCOMPARE(h.file(QStringLiteral("img"))
                 .siblingAtColumn(2)
                 .data(Qt::BackgroundRole)
                 .value<QBrush>()
                 .color(),
             QColor(0xF7, 0xF7, 0xF7));
    QVERIFY(h.file(QStringLiteral("img")).data(Qt::BackgroundRole).isNull());
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    h.files->VSTHeaderClick(2);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(h.childNames(h.file(QStringLiteral("img"))),
             (QStringList{QStringLiteral("small.png"), QStringLiteral("large.png")}));
    // Descending by name puts folders after files.
    h.files->VSTHeaderClick(0);
    QCOMPARE(h.childNames(h.vstModel->index(0, 0)),
             (QStringList{QStringLiteral("index.htm"), QStringLiteral("about.htm"),
                          QStringLiteral("img")}));
}

void TestCompilerWindow::dropFilesOnSecondLevelEntry() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    const QString site = h.newProjectOnSite(dir);
    f.show();
    showSubPage(&f, "Tab1Pages", "XPTabSheet3");
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(h.VST->parentWidget(), child<QWidget>(&f, "JvPanel25"));
    // Tab goes from the navigation choice into the moved list, then on to the buttons.
    child<QRadioButton>(&f, "Nav_order")->setFocus();
    QTest::keyClick(child<QRadioButton>(&f, "Nav_order"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), h.VST);
    QTest::keyClick(h.VST, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("TOCaddFilesButton"));

    h.toc->TOCNewExecute();
    const QModelIndex top = h.vst2Model->index(0, 0);
    auto selectFiles = [&](const QStringList &names) {
        h.VST->selectionModel()->clearSelection();
        for (const QString &n : names)
            h.VST->selectionModel()->select(h.file(n), QItemSelectionModel::Select |
                                                           QItemSelectionModel::Rows);
    };
    // A file dropped on a top-level entry becomes its child.
    selectFiles({QStringLiteral("index.htm")});
    dropAt(h.VST2, h.VST2->visualRect(top).center(), h.vstModel->mimeData({}), Qt::NoModifier);
    QCOMPARE(h.vst2Model->rowCount(h.vst2Model->index(0, 0)), 1);
    QVERIFY(h.VST2->isExpanded(h.vst2Model->index(0, 0)));
    const QModelIndex second = h.vst2Model->index(0, 0, h.vst2Model->index(0, 0));
    QCOMPARE(second.data().toString(), QStringLiteral("Start"));

    // Files dropped on a second-level entry follow it under the same parent.
    selectFiles({QStringLiteral("about.htm"), QStringLiteral("small.png")});
    dropAt(h.VST2, h.VST2->visualRect(second).center(), h.vstModel->mimeData({}), Qt::NoModifier);
    const QModelIndex parent = h.vst2Model->index(0, 0);
    QCOMPARE(h.vst2Model->rowCount(parent), 3);
    // In the file list's tree order: the picture folder sorts before the pages.
    QCOMPARE(h.vst2Model->index(1, 0, parent).data().toString(), QStringLiteral("small.png"));
    QCOMPARE(h.vst2Model->page(h.vst2Model->index(1, 0, parent)), QStringLiteral("img/small.png"));
    QCOMPARE(h.vst2Model->index(2, 0, parent).data().toString(), QStringLiteral("About"));

    // The label edit follows the single selection and edits the entry.
    h.VST2->selectionModel()->select(h.vst2Model->index(2, 0, parent),
                                     QItemSelectionModel::ClearAndSelect);
    QCOMPARE(child<QLineEdit>(&f, "nFileLabel")->text(), QStringLiteral("About"));
    QCOMPARE(child<QLineEdit>(&f, "nFilePath")->text(), QStringLiteral("about.htm"));
    child<QLineEdit>(&f, "nFileLabel")->setFocus();
    child<QLineEdit>(&f, "nFileLabel")->selectAll();
    QTest::keyClicks(child<QLineEdit>(&f, "nFileLabel"), QStringLiteral("Credits"));
    QCOMPARE(h.vst2Model->index(2, 0, parent).data().toString(), QStringLiteral("Credits"));
    h.VST2->selectionModel()->select(h.vst2Model->index(0, 0, parent), QItemSelectionModel::Select);
    QCOMPARE(child<QLineEdit>(&f, "nFileLabel")->text(), QString());

    // A page deleted since the scan: the drop reports the unreadable file and
    // adds nothing; the open entry stays open.
    QVERIFY(QFile::remove(site + QStringLiteral("/index.htm")));
    selectFiles({QStringLiteral("index.htm")});
    dropAt(h.VST2, QPoint(5, h.VST2->viewport()->height() - 5), h.vstModel->mimeData({}),
           Qt::NoModifier);
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Error);
    QVERIFY(h.dialogs.shown.last().text.contains(QStringLiteral("index.htm")));
    QCOMPARE(h.vst2Model->rowCount(), 1);
    QVERIFY(h.VST2->isExpanded(h.vst2Model->index(0, 0)));

    showSubPage(&f, "Tab1Pages", "XPTabSheet2");
    QCOMPARE(h.VST->parentWidget(), child<QWidget>(&f, "JvPanel26"));
    QCOMPARE(h.VST->geometry(), child<QWidget>(&f, "JvPanel26")->rect().adjusted(16, 12, 0, -3));
}

namespace {

// The interface languages a window test runs in: Chinese, the window's own
// texts, and English through its translation.
void LanguageRows() {
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << QString();
    QTest::newRow("English") << QStringLiteral("en");
}

// Installs the compiler's translation into `language` (nothing for Chinese);
// false when that translation is missing.
bool InstallLanguage(const QString &language) {
    return language.isEmpty() ||
           ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("qcompiler"),
                                     QLocale(language)) == language;
}

} // namespace

void TestCompilerWindow::tocEditorButtonsKeysAndDropHints_data() {
    LanguageRows();
}

// The contents editor: readable buttons, the home page first, moves by key,
// and where a drag would land said before the drop.
void TestCompilerWindow::tocEditorButtonsKeysAndDropHints() {
    QFETCH(QString, language);
    const TranslationsRemoved removed;
    QVERIFY(InstallLanguage(language));
    {
        QTemporaryDir dir;
        Harness h;
        TForm1 &f = *h.form;
        h.newProjectOnSite(dir);
        h.VST->selectionModel()->select(h.file(QStringLiteral("index.htm")),
                                        QItemSelectionModel::ClearAndSelect |
                                            QItemSelectionModel::Rows);
        h.files->SetHomepageExecute();
        f.resize(900, 640);
        f.show();
        showSubPage(&f, "Tab1Pages", "XPTabSheet3");
        QVERIFY(QTest::qWaitForWindowExposed(&f));

        for (const char *name : {"TOCaddFilesButton", "TOCaddAllButton", "TOCAddHTMLButton",
                                 "TOCNewButton", "TOCMoveUpButton", "TOCMoveDownButton",
                                 "TOCRemoveFilesButton", "TOCRemoveAllButton"}) {
            auto *button = child<QToolButton>(&f, name);
            // Words beside an icon, not a bare symbol such as ">>".
            QVERIFY2(button->text().size() >= 2 && button->text().at(0).isLetter() &&
                         !button->icon().isNull(),
                     name);
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }

        // The home page heads the entries, the others follow in list order.
        h.dialogs.answers << QMessageBox::Ok;
        child<QToolButton>(&f, "TOCAddHTMLButton")->click();
        QCOMPARE(h.vst2Model->rowCount(), 2);
        QCOMPARE(h.vst2Model->page(h.vst2Model->index(0, 0)), QStringLiteral("index.htm"));
        QCOMPARE(h.vst2Model->page(h.vst2Model->index(1, 0)), QStringLiteral("about.htm"));

        // Ctrl+Up moves the chosen entry, Ctrl+Right nests it, Ctrl+Left takes it out.
        const QModelIndex about = h.vst2Model->index(1, 0);
        h.VST2->selectionModel()->select(about, QItemSelectionModel::ClearAndSelect);
        h.VST2->setFocus();
        QTest::keyClick(h.VST2, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(h.vst2Model->page(h.vst2Model->index(0, 0)), QStringLiteral("about.htm"));
        QCOMPARE(h.VST2->selectionModel()->selectedRows(),
                 QModelIndexList{h.vst2Model->index(0, 0)});
        QTest::keyClick(h.VST2, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(h.VST2, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(h.vst2Model->rowCount(), 1);
        QCOMPARE(h.vst2Model->page(h.vst2Model->index(0, 0, h.vst2Model->index(0, 0))),
                 QStringLiteral("about.htm"));
        QTest::keyClick(h.VST2, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(h.vst2Model->rowCount(), 2);
        child<QToolButton>(&f, "TOCMoveUpButton")->click();
        QCOMPARE(h.vst2Model->page(h.vst2Model->index(0, 0)), QStringLiteral("about.htm"));

        // While a drag hovers, the page says where the drop would land.
        auto *hint = child<QLabel>(&f, "dropHint");
        QWidget *port = h.VST2->viewport();
        const QRect first = h.VST2->visualRect(h.vst2Model->index(0, 0));
        const QString firstLabel = h.vst2Model->label(h.vst2Model->index(0, 0));
        const QString secondLabel = h.vst2Model->label(h.vst2Model->index(1, 0));
        QMimeData *entries = h.vst2Model->mimeData({});
        auto hover = [&](const QPoint &at) {
            QDragEnterEvent enter(at, Qt::MoveAction, entries, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &enter);
            QDragMoveEvent move(at, Qt::MoveAction, entries, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(port, &move);
            return hint->text();
        };
        QCOMPARE(hover(QPoint(first.center().x(), first.top() + 1)),
                 uiText("放在“%1”之前").arg(firstLabel));
        QCOMPARE(hover(first.center()), uiText("放入“%1”，作为最后一个子条目").arg(firstLabel));
        const QRect second = h.VST2->visualRect(h.vst2Model->index(1, 0));
        QCOMPARE(hover(QPoint(second.center().x(), second.bottom() - 1)),
                 uiText("放在“%1”之后").arg(secondLabel));
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        QVERIFY(f.grab().save(QStringLiteral(SCREENSHOT_DIR "/toc-editor-%1.png")
                                  .arg(language.isEmpty() ? QStringLiteral("zh") : language)));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(port, &leave);
        QVERIFY(hint->text().isEmpty());
        delete entries;

        // Both trees grow with the window.
        const QSize list = h.VST->size(), entriesSize = h.VST2->size();
        f.resize(1300, 1000);
        QCoreApplication::processEvents();
        QVERIFY(h.VST->height() > list.height() + 200 && h.VST->width() > list.width());
        QVERIFY(h.VST2->height() > entriesSize.height() + 200);
        showSubPage(&f, "Tab1Pages", "XPTabSheet2");
        QCoreApplication::processEvents();
        QVERIFY(h.VST->height() > list.height() + 200);
    }
    ebook::test::RemoveTranslations();
}

void TestCompilerWindow::ctrlDragCopiesEntry() {
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    f.show();
    showSubPage(&f, "Tab1Pages", "XPTabSheet3");
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    h.toc->TOCNewExecute();
    h.toc->TOCNewExecute();
    auto dragFirstOntoSecond = [&](Qt::KeyboardModifiers keys) {
        h.VST2->selectionModel()->select(h.vst2Model->index(0, 0),
                                         QItemSelectionModel::ClearAndSelect);
        dropAt(h.VST2, h.VST2->visualRect(h.vst2Model->index(1, 0)).center(),
               h.vst2Model->mimeData({}), keys);
    };
    dragFirstOntoSecond(Qt::ControlModifier);
    QCOMPARE(h.vst2Model->rowCount(), 2);
    QCOMPARE(h.vst2Model->rowCount(h.vst2Model->index(1, 0)), 1);
    dragFirstOntoSecond(Qt::NoModifier);
    QCOMPARE(h.vst2Model->rowCount(), 1);
    QCOMPARE(h.vst2Model->rowCount(h.vst2Model->index(0, 0)), 2);
}

// The commands act on the rows the views show selected: a selection made in
// a view reaches the core (after a sort too), and after the core changes a
// tree (a command, Open) the view shows what the core left selected.
void TestCompilerWindow::commandsActOnTheViewsSelection() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    h.newProjectOnSite(dir);
    const auto checkState = [&](const char *name) {
        return h.file(QString::fromLatin1(name)).data(Qt::CheckStateRole).value<Qt::CheckState>();
    };
    const auto selectedFiles = [&] {
        QStringList names;
        for (const QModelIndex &i : h.VST->selectionModel()->selectedRows())
            names << i.data().toString();
        names.sort();
        return names;
    };
    const QStringList chosen{QStringLiteral("index.htm"), QStringLiteral("small.png")};
    h.VST->selectionModel()->select(h.file(chosen[1]),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    h.files->VSTHeaderClick(0); // the folder moves from the first row to the last
    h.VST->selectionModel()->select(h.file(chosen[0]),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    child<QAction>(&f, "UnCheckSelected")->trigger();
    QCOMPARE(checkState("index.htm"), Qt::Unchecked);
    QCOMPARE(checkState("small.png"), Qt::Unchecked);
    QCOMPARE(checkState("about.htm"), Qt::Checked);
    QCOMPARE(checkState("large.png"), Qt::Checked);

    // The project keeps the list's selection; Open shows it and acts on it.
    const QString saved = h.program.filePath(QStringLiteral("chosen.qvo"));
    h.dialogs.files << saved;
    f.SaveProjectExecute();
    h.dialogs.answers << QMessageBox::No;
    f.NewProjectExecute();
    QVERIFY(selectedFiles().isEmpty());
    h.dialogs.files << saved;
    f.OpenProjectExecute();
    QCOMPARE(selectedFiles(), chosen);
    child<QAction>(&f, "CheckSelected")->trigger();
    QCOMPARE(checkState("index.htm"), Qt::Checked);
    QCOMPARE(checkState("small.png"), Qt::Checked);

    // TOC: entries stay selected through a command that rebuilds the view,
    // and the remove button takes them.
    h.toc->TOCaddAllExecute();
    const auto labels = [&] {
        QStringList texts;
        for (int r = 0; r < h.vst2Model->rowCount(); ++r)
            texts << h.vst2Model->index(r, 0).data().toString();
        return texts;
    };
    const QStringList added = labels();
    QCOMPARE(added.size(), 4);
    for (int r : {0, 2})
        h.VST2->selectionModel()->select(h.vst2Model->index(r, 0), QItemSelectionModel::Select);
    h.toc->TOCNewExecute();
    QCOMPARE(h.VST2->selectionModel()->selectedRows().size(), 2);
    QTest::mouseClick(child<QToolButton>(&f, "TOCRemoveFilesButton"), Qt::LeftButton);
    QCOMPARE(labels(), (QStringList{added[1], added[3], QStringLiteral("新建")}));
    QVERIFY(!h.VST2->selectionModel()->hasSelection());
    h.VST2->selectionModel()->select(h.vst2Model->index(1, 0), QItemSelectionModel::Select);
    QCOMPARE(child<QLineEdit>(&f, "nFileLabel")->text(), added[3]);
}

void TestCompilerWindow::previewButtonPositions_data() {
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("expectedX"); // per shown button, same order
    QTest::newRow("buttons 1 and 10") << QList<int>{1, 10} << 48 << QList<int>{0, 49};
    QTest::newRow("only button 9") << QList<int>{9} << 48 << QList<int>{0};
    QTest::newRow("all ten, width 30") << QList<int>{1, 2, 5, 3, 4, 10, 6, 7, 8, 9} << 30
                                       << QList<int>{0, 31, 62, 93, 124, 155, 186, 217, 248, 279};
}

void TestCompilerWindow::previewButtonPositions() {
    QFETCH(QList<int>, shown);
    QFETCH(int, width);
    QFETCH(QList<int>, expectedX);
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    // The boxes that show buttons 1 to 10.
    const char *const shownBoxes[10] = {"vT1", "vT2", "Vt3", "vT4", "vT5",
                                        "vT6", "vT7", "vT8", "vT9", "Vt10"};
    for (int n = 1; n <= 10; ++n)
        child<QCheckBox>(&f, shownBoxes[n - 1])->setChecked(shown.contains(n));
    child<QSpinBox>(&f, "buttonwidth")->setValue(width);
    f.updatePreview();
    for (int n = 1; n <= 10; ++n) {
        QToolButton *b = h.preview.SpeedButton[n - 1];
        const int at = shown.indexOf(n);
        QCOMPARE(!b->isHidden(), at >= 0);
        if (at >= 0) {
            QCOMPARE(b->x(), expectedX[at]);
            QCOMPARE(b->width(), width);
            QCOMPARE(b->text(), f.findChild<QLineEdit *>(QStringLiteral("Bl%1").arg(n))->text());
        }
    }
    QCOMPARE(h.preview.Panel1->height(), child<QSpinBox>(&f, "buttonheight")->value() + 5);

    // The close box only hides the preview.
    h.preview.show();
    QVERIFY(!h.preview.close());
    QVERIFY(h.preview.isHidden());
}

// The preview is the eBook window's size, its logo never over a button, and
// a new project's logo links nowhere.
void TestCompilerWindow::previewTakesTheWindowSizeAndKeepsTheLogoOffTheButtons() {
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    QVERIFY(child<QLineEdit>(&f, "logo_url")->text().isEmpty());
    f.updatePreview();
    QCOMPARE(h.preview.size(), QSize(640, 480));
    auto tenth = [&] { return h.preview.SpeedButton[9]->geometry(); };
    QVERIFY(!h.preview.Image1->geometry().intersects(tenth()));
    QCOMPARE(h.preview.Image1->geometry().right(), h.preview.width() - 1);

    child<QRadioButton>(&f, "WSize1")->click();
    QCOMPARE(h.preview.size(), QSize(320, 240));
    for (QToolButton *b : h.preview.SpeedButton)
        QVERIFY2(!h.preview.Image1->geometry().intersects(b->geometry()) || b->isHidden(),
                 qPrintable(b->objectName()));
    child<QRadioButton>(&f, "WSize4")->click();
    child<QSpinBox>(&f, "Win_w2")->setValue(900);
    QCOMPARE(h.preview.width(), 900);
    h.preview.resize(700, 300); // by hand: kept until the size changes
    f.updatePreview();
    QCOMPARE(h.preview.size(), QSize(700, 300));
}

void TestCompilerWindow::numberCheck_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("upDown");
    QTest::newRow("cleared") << "" << true << "0" << 0;
    QTest::newRow("letters") << "12a" << true << "0" << 0;
    QTest::newRow("digits") << "15" << false << "15" << 15;
    QTest::newRow("above the arrows' range") << "70" << false << "70" << 50;
}

void TestCompilerWindow::numberCheck() {
    QFETCH(QString, typed);
    QFETCH(bool, warned);
    QFETCH(QString, kept);
    QFETCH(int, upDown);
    Harness h;
    h.form->NewProjectExecute();
    child<QLineEdit>(h.form.get(), "vsplashTime")->setText(QStringLiteral("7"));
    h.dialogs.shown.clear();
    child<QLineEdit>(h.form.get(), "vsplashTime")->setText(typed);
    QCOMPARE(h.dialogs.shown.size(), warned ? 1 : 0);
    if (warned) {
        QCOMPARE(h.dialogs.shown.first().text, QStringLiteral("请只输入数字！"));
        QCOMPARE(h.dialogs.shown.first().icon, Dialogs::Icon::Warning);
    }
    QCOMPARE(child<QLineEdit>(h.form.get(), "vsplashTime")->text(), kept);
    QCOMPARE(child<QSpinBox>(h.form.get(), "UpDown3")->value(), upDown);
}

void TestCompilerWindow::buildCancelledThenFinished() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    CompilePage &c = *f.findChild<CompilePage *>();
    auto *run = child<QAction>(&f, "RunProject");
    auto *newProject = child<QAction>(&f, "NewProject");
    writeFile(h.program.filePath(QStringLiteral("reader.bin")), "READER-PROGRAM");
    c.setReaderProgram(h.program.filePath(QStringLiteral("reader.bin")));
    const QString site = h.newProjectOnSite(dir);
    h.VST->selectionModel()->select(h.file(QStringLiteral("index.htm")),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
    h.files->SetHomepageExecute();

    // An output folder inside the project folder is refused.
    h.dialogs.files << site + QStringLiteral("/out/book");
    c.SaveOutputFileClick();
    QCOMPARE(h.dialogs.texts().last(), QString::fromUtf8(ebook::compiler::kOutputInsideProject));
    QCOMPARE(child<QLineEdit>(&f, "vSave_dir")->text(), QString());
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    h.dialogs.files << out + QStringLiteral("/book");
    c.SaveOutputFileClick();
    QCOMPARE(child<QLineEdit>(&f, "Vcompile_file")->text(), QStringLiteral("book"));
    QCOMPARE(child<QLabel>(&f, "savedirLabel")->text(),
             QStringLiteral("电子书将写到: ") + out + QStringLiteral("/book"));
    QVERIFY(!run->isEnabled());

    // Cancel while the build runs: the click lands in one of its event pauses.
    f.MI4Click();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    bool cancelShown = false, projectLocked = false;
    QTimer::singleShot(0, &f, [&] {
        cancelShown = !child<QPushButton>(&f, "doCancel")->isHidden();
        projectLocked = !newProject->isEnabled() && !child<QAction>(&f, "OpenProject")->isEnabled();
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(f.focusWidget(), child<QPushButton>(&f, "doCancel"));
        QTest::keyClick(child<QPushButton>(&f, "doCancel"), Qt::Key_Space);
    });
    child<QToolButton>(&f, "SpeedButton14")->click();
    QVERIFY(cancelShown);
    QVERIFY(projectLocked);
    QVERIFY(newProject->isEnabled());
    QCOMPARE(child<QLabel>(&f, "cStatus")->text(), QStringLiteral("被用户取消。"));
    QVERIFY(child<QPushButton>(&f, "doCancel")->isHidden());
    QVERIFY(child<QPushButton>(&f, "runeBook")->isHidden());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY2(QDir(out).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             "a cancelled build leaves neither a bare reader nor a part file");

    // A run to the end.
    const int shownBefore = h.dialogs.shown.size();
    child<QToolButton>(&f, "SpeedButton14")->click();
    QCOMPARE(h.dialogs.shown.size(), shownBefore);
    QCOMPARE(child<QLabel>(&f, "cStatus")->text(), QStringLiteral("电子书创建成功"));
    QCOMPARE(child<QProgressBar>(&f, "ProgressBar1")->value(),
             child<QProgressBar>(&f, "ProgressBar1")->maximum());
    QCOMPARE(child<QLabel>(&f, "Outname")->text(), out + QStringLiteral("/book"));
    QVERIFY(child<QLabel>(&f, "OutSize")->text().endsWith(QStringLiteral(" KB")));
    QVERIFY(!child<QPushButton>(&f, "runeBook")->isHidden());
    QVERIFY(run->isEnabled());
    QVERIFY(!QGuiApplication::overrideCursor());
    QFile built(out + QStringLiteral("/book"));
    QVERIFY(built.open(QIODevice::ReadOnly));
    const QByteArray bytes = built.readAll();
    QVERIFY(bytes.startsWith("READER-PROGRAM"));
    QVERIFY(bytes.contains("INDEX.HTM"));
    built.close();

    // Cancelled again, now over a finished eBook: it stays as it was.
    h.dialogs.answers << QMessageBox::Yes;
    QTimer::singleShot(0, &f,
                       [&] { QTest::keyClick(child<QPushButton>(&f, "doCancel"), Qt::Key_Space); });
    child<QToolButton>(&f, "SpeedButton14")->click();
    QCOMPARE(h.dialogs.shown.last().text, QStringLiteral("book 已经存在，您想要替换它吗？"));
    QCOMPARE(child<QLabel>(&f, "cStatus")->text(), QStringLiteral("被用户取消。"));
    QVERIFY(built.open(QIODevice::ReadOnly));
    QCOMPARE(built.readAll(), bytes);
    built.close();

    // A Windows eBook is another file (book.exe), run with wine: Run waits
    // for that file, and says so where wine is missing.
    writeFile(out + QStringLiteral("/book.exe"), "a Windows eBook");
    child<QRadioButton>(&f, "Target_windows")->click();
    QVERIFY(child<QRadioButton>(&f, "Target_windows")->isChecked());
    const bool wine = !QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty() ||
                      !QStandardPaths::findExecutable(QStringLiteral("wine64")).isEmpty() ||
                      QFileInfo(QStringLiteral("/usr/lib/wine/wine64")).isExecutable();
    QCOMPARE(run->isEnabled(), wine);
    QCOMPARE(child<QPushButton>(&f, "runeBook")->isEnabled(), wine);
    QCOMPARE(run->toolTip().contains(QStringLiteral("wine")), !wine);
    QVERIFY(QFile::remove(out + QStringLiteral("/book.exe")));
    child<QRadioButton>(&f, "Target_linux")->click();
    QVERIFY(run->isEnabled());

    // The same name in another folder: nothing there to run yet.
    const QString other = dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    h.dialogs.files << other + QStringLiteral("/book");
    c.SaveOutputFileClick();
    QVERIFY(!run->isEnabled());
}

void TestCompilerWindow::linkFindingsAfterBuild() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    const QString site = makeSite(dir);
    writeFile(site + QStringLiteral("/index.htm"),
              "<a href='about.htm'>about</a>\n<img src='img/missing.png'>\n"
              "<a href='https://example.org/'>web</a>");
    h.readyToBuild(dir, site);
    f.resize(900, 680);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    child<QToolButton>(&f, "SpeedButton14")->click();
    QCOMPARE(child<QLabel>(&f, "cStatus")->text(), QStringLiteral("电子书创建成功"));
    QTreeWidget *list = f.findChild<LinkFindingsView *>()->list();
    QVERIFY(list->isVisible());
    QCOMPARE(f.findChild<LinkFindingsView *>()->summary()->text(),
             QStringLiteral("链接检查：发现 1 个问题。 1 个外部地址未检查。"));
    QCOMPARE(list->topLevelItemCount(), 2);
    const QTreeWidgetItem *missing = list->topLevelItem(0);
    QCOMPARE(QStringList({missing->text(0), missing->text(1), missing->text(2), missing->text(3)}),
             QStringList({QStringLiteral("文件不存在"), QStringLiteral("index.htm"),
                          QStringLiteral("img/missing.png"), QStringLiteral("2")}));
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("https://example.org/"));
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    QVERIFY(f.grab().save(QStringLiteral(SCREENSHOT_DIR "/41-link-findings.png")));

    // Copy: the entry as ebook-compile prints it.
    list->setCurrentItem(list->topLevelItem(0));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("index.htm:2: missing file: img/missing.png (img/missing.png)"));

    // "Show in the file list" shows the page in the file list.
    list->setCurrentItem(list->topLevelItem(0));
    child<QAction>(list, "linkShowInList")->trigger();
    QVERIFY(h.VST->isVisible());
    QCOMPARE(h.VST->currentIndex(), h.file(QStringLiteral("index.htm")));

    // Mended, the next build says the book is clean.
    writeFile(site + QStringLiteral("/index.htm"), "<a href='about.htm'>about</a>");
    f.MI4Click();
    h.dialogs.answers << QMessageBox::Yes;
    child<QToolButton>(&f, "SpeedButton14")->click();
    QCOMPARE(f.findChild<LinkFindingsView *>()->summary()->text(),
             QStringLiteral("链接检查：没有发现问题。"));
    QVERIFY(!list->isVisible());
}

void TestCompilerWindow::manyLinkFindings_data() {
    LanguageRows();
}

// A book with more than a thousand findings: counts per kind first, a filter
// by kind, the detail column, the list taking the page's room, and a double
// click that shows the page at the finding's line.
void TestCompilerWindow::manyLinkFindings() {
    QFETCH(QString, language);
    const TranslationsRemoved removed;
    QVERIFY(InstallLanguage(language));
    {
        QTemporaryDir dir;
        Harness h;
        TForm1 &f = *h.form;
        const QString site = makeSite(dir);
        QByteArray index;
        for (int i = 0; i < 1100; ++i)
            index += "<a href='gone/" + QByteArray::number(i) + ".htm'>x</a>\n";
        for (int i = 0; i < 300; ++i)
            index += "<a href='src.htm#" + QByteArray::number(i) + "-" + QByteArray::number(i + 5) +
                     "'>x</a>\n";
        for (int i = 0; i < 40; ++i)
            index += "<a href='https://example.org/" + QByteArray::number(i) + "'>x</a>\n";
        writeFile(site + QStringLiteral("/index.htm"), index);
        writeFile(site + QStringLiteral("/src.htm"),
                  "<script>mark(location.hash)</script><span id=1>1</span><a href=about.htm>a</a>");
        h.readyToBuild(dir, site);
        f.resize(900, 680);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        child<QToolButton>(&f, "SpeedButton14")->click();

        auto *view = f.findChild<LinkFindingsView *>();
        QTreeWidget *list = view->list();
        QCOMPARE(list->topLevelItemCount(), 1440);
        const QString missing =
            logicText(ebook::compiler::KindCaption(ebook::compiler::FindingKind::MissingFile));
        const QString scripted =
            logicText(ebook::compiler::KindCaption(ebook::compiler::FindingKind::ScriptFragment));
        QVERIFY2(view->kinds()->text().startsWith(missing + QStringLiteral(" 1,100")),
                 qPrintable(view->kinds()->text()));
        QVERIFY(view->kinds()->text().contains(scripted + QStringLiteral(" 300")));
        auto shownRows = [&] {
            int n = 0;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                n += list->topLevelItem(i)->isHidden() ? 0 : 1;
            return n;
        };
        QCOMPARE(view->filter()->currentText(), uiText("问题 (%1)").arg(QStringLiteral("1,100")));
        QCOMPARE(shownRows(), 1100);
        QCOMPARE(list->topLevelItem(0)->text(4), QStringLiteral("gone/0.htm"));
        view->filter()->setCurrentIndex(view->filter()->findText(scripted, Qt::MatchStartsWith));
        QCOMPARE(shownRows(), 300);
        view->filter()->setCurrentIndex(1);
        QCOMPARE(shownRows(), 1440);
        view->filter()->setCurrentIndex(0);

        // The list takes the room the build leaves, and more in a larger window.
        const int height = list->height();
        QVERIFY2(height > 10 * list->sizeHintForRow(0), qPrintable(QString::number(height)));
        QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
        const QString tag = language.isEmpty() ? QStringLiteral("zh") : language;
        QVERIFY(f.grab().save(QStringLiteral(SCREENSHOT_DIR "/compile-findings-%1.png").arg(tag)));
        f.resize(1300, 1000);
        QCoreApplication::processEvents();
        QVERIFY(list->height() > height + 200);

        // A double click shows the page at the line; from there the browser
        // or the file list.
        std::vector<std::string> opened;
        view->setOpener([&](const std::string &target) { opened.push_back(target); });
        emit list->itemDoubleClicked(list->topLevelItem(4), 0);
        QVERIFY(view->source()->isVisible());
        QCOMPARE(view->source()->text()->textCursor().blockNumber(), 4);
        QVERIFY(view->source()->text()->textCursor().block().text().contains(
            QStringLiteral("gone/4.htm")));
        QVERIFY(view->source()->grab().save(
            QStringLiteral(SCREENSHOT_DIR "/page-source-%1.png").arg(tag)));
        child<QPushButton>(view->source(), "openInBrowser")->click();
        QCOMPARE(opened,
                 std::vector<std::string>{(site + QStringLiteral("/index.htm")).toStdString()});
        child<QPushButton>(view->source(), "showInFileList")->click();
        QVERIFY(!view->source()->isVisible());
        QVERIFY(h.VST->isVisible());
        QCOMPARE(h.VST->currentIndex(), h.file(QStringLiteral("index.htm")));
    }
    ebook::test::RemoveTranslations();
}

void TestCompilerWindow::ie11FindingsForWindows_data() {
    LanguageRows();
}

// A Windows eBook's script that IE11 cannot run: a problem of its own kind,
// named in the interface language and offered by the filter.
void TestCompilerWindow::ie11FindingsForWindows() {
    QFETCH(QString, language);
    const TranslationsRemoved removed;
    QVERIFY(InstallLanguage(language));
    {
        QTemporaryDir dir;
        Harness h;
        TForm1 &f = *h.form;
        const QString site = makeSite(dir);
        writeFile(site + QStringLiteral("/index.htm"),
                  "<a href='about.htm'>about</a>\n<script>go(() => 1)</script>");
        h.readyToBuild(dir, site, true);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        child<QToolButton>(&f, "SpeedButton14")->click();

        auto *view = f.findChild<LinkFindingsView *>();
        QTreeWidget *list = view->list();
        QCOMPARE(list->topLevelItemCount(), 1);
        const QTreeWidgetItem *item = list->topLevelItem(0);
        const QString caption = language.isEmpty()
                                    ? QStringLiteral("IE11 不支持的脚本或样式")
                                    : QStringLiteral("Script or style IE11 cannot run");
        QCOMPARE(QStringList({item->text(0), item->text(1), item->text(3), item->text(4)}),
                 QStringList({caption, QStringLiteral("index.htm"), QStringLiteral("2"),
                              QStringLiteral("arrow function at line 2")}));
        QVERIFY(view->filter()->findText(caption, Qt::MatchStartsWith) >= 0);
        QCOMPARE(view->filter()->currentIndex(), 0); // the problems
    }
    ebook::test::RemoveTranslations();
}

void TestCompilerWindow::filesOutsideTheSiteAndUnreadableFolders() {
    QTemporaryDir dir;
    const QString site = makeSite(dir);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    writeFile(dir.filePath(QStringLiteral("private.txt")), "private");
    writeFile(site + QStringLiteral("/locked/x.htm"), "x");
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("private.txt")),
                        site + QStringLiteral("/leak.txt")));
    QFile locked(site + QStringLiteral("/locked"));
    QVERIFY(locked.setPermissions({}));

    // The scan warns about the folder it could not read.
    Harness h;
    TForm1 &f = *h.form;
    CompilePage &c = *f.findChild<CompilePage *>();
    writeFile(h.program.filePath(QStringLiteral("reader.bin")), "READER-PROGRAM");
    c.setReaderProgram(h.program.filePath(QStringLiteral("reader.bin")));
    f.NewProjectExecute();
    {
        ebook::test::HonourFilePermissions asUser;
        h.scan(site);
    }
    QVERIFY(locked.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Warning);
    QCOMPARE(h.dialogs.texts().last(),
             QString::fromUtf8(ebook::compiler::kUnreadableFoldersWarning) + QLatin1Char('\n') +
                 site + QStringLiteral("/locked (Permission denied)"));

    // A link leading out of the site is built, and the author is told.
    h.VST->selectionModel()->select(h.file(QStringLiteral("index.htm")),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
    h.files->SetHomepageExecute();
    h.dialogs.files << out + QStringLiteral("/book");
    c.SaveOutputFileClick();
    child<QToolButton>(&f, "SpeedButton14")->click();
    QCOMPARE(child<QLabel>(&f, "cStatus")->text(), QStringLiteral("电子书创建成功"));
    QCOMPARE(h.dialogs.texts().last(), QString::fromUtf8(ebook::compiler::kLinksLeavingWarning) +
                                           QLatin1Char('\n') + site + QStringLiteral("/leak.txt"));

    // A project file naming a file outside its folder: the window asks first.
    ebook::compiler::Project project;
    ebook::compiler::ApplyDefaults(project);
    project.files.ChooseProjectFolder(project.record, site.toStdString());
    project.record.vproject_homefile = "index.htm";
    project.record.vSave_dir = out.toStdString() + "/";
    project.record.Vcompile_file = "outside.exe";
    auto node = std::make_unique<ebook::compiler::TreeNode>();
    node->data.Name = "private.txt";
    node->data.FullPath = dir.filePath(QStringLiteral("private.txt")).toStdString();
    node->data.SizeText = "1 KB";
    node->checkType = ebook::compiler::CheckType::TriStateCheckBox;
    node->checkState = ebook::compiler::CheckState::Checked;
    project.files.tree().roots().front()->AddChild(std::move(node));
    project.record.projectPath = dir.filePath(QStringLiteral("outside.qvo")).toStdString();
    ebook::compiler::save2qvo(project);

    Harness opened;
    TForm1 &g = *opened.form;
    g.openFromCommandLine(dir.filePath(QStringLiteral("outside.qvo")));
    g.findChild<CompilePage *>()->setReaderProgram(
        h.program.filePath(QStringLiteral("reader.bin")));
    const QString question = QString::fromStdString(ebook::compiler::OutsideFilesMessage(
        {dir.filePath(QStringLiteral("private.txt")).toStdString()}));
    child<QToolButton>(&g, "SpeedButton14")->click(); // no answer: refused
    QCOMPARE(opened.dialogs.shown.last().text, question);
    QCOMPARE(opened.dialogs.shown.last().buttons, Dialogs::Buttons::YesNo);
    QVERIFY(!QFile::exists(out + QStringLiteral("/outside")));
    opened.dialogs.answers << QMessageBox::Yes;
    child<QToolButton>(&g, "SpeedButton14")->click();
    QCOMPARE(child<QLabel>(&g, "cStatus")->text(), QStringLiteral("电子书创建成功"));
    QVERIFY(QFile::exists(out + QStringLiteral("/outside")));
}

void TestCompilerWindow::iconChoice() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    CompilePage &c = *f.findChild<CompilePage *>();
    f.NewProjectExecute();
    const QString capital = dir.filePath(QStringLiteral("Icon.ICO"));
    h.dialogs.files << capital;
    c.dxButton2Click();
    QCOMPARE(h.dialogs.shown.last().text, capital + QStringLiteral(" 不是图标文件。"));
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Error);
    QCOMPARE(child<QLineEdit>(&f, "eBookIcon")->text(), QStringLiteral("默认"));

    const QString icon = dir.filePath(QStringLiteral("book.ico"));
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(icon, "ICO"));
    h.dialogs.files << icon;
    c.dxButton2Click();
    QCOMPARE(child<QLineEdit>(&f, "eBookIcon")->text(), icon);
    QCOMPARE(child<QLabel>(&f, "IconImage")->pixmap().toImage().pixelColor(16, 16),
             QColor(Qt::red));
    c.dxButton4Click();
    QCOMPARE(child<QLineEdit>(&f, "eBookIcon")->text(), QStringLiteral("默认"));
}

void TestCompilerWindow::windowPageHandlers() {
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    auto *minimize = child<QCheckBox>(&f, "BIcon1");
    auto *maximize = child<QCheckBox>(&f, "BIcon2");
    auto *close = child<QCheckBox>(&f, "BIcon3");
    maximize->setChecked(false);
    close->click();
    QVERIFY(!minimize->isEnabled() && !maximize->isEnabled());
    QVERIFY(minimize->isChecked() && !maximize->isChecked());
    close->click();
    QVERIFY(minimize->isEnabled() && maximize->isEnabled());

    auto *width = child<QSpinBox>(&f, "Win_w2");
    auto *shownWidth = child<QLineEdit>(&f, "win_w");
    auto *shownHeight = child<QLineEdit>(&f, "win_h");
    width->setValue(1024);
    child<QSpinBox>(&f, "Win_h2")->setValue(700);
    child<QRadioButton>(&f, "WSize4")->click();
    QCOMPARE(shownWidth->text(), QStringLiteral("1024"));
    QCOMPARE(shownHeight->text(), QStringLiteral("700"));
    QVERIFY(width->isEnabled());
    child<QRadioButton>(&f, "WSize1")->click();
    QCOMPARE(shownWidth->text(), QStringLiteral("320"));
    QCOMPARE(shownHeight->text(), QStringLiteral("240"));
    const QWidget *height = child<QSpinBox>(&f, "Win_h2");
    const QList<QLabel *> labels = f.findChildren<QLabel *>();
    const auto heightLabel = std::find_if(labels.begin(), labels.end(),
                                          [height](QLabel *l) { return l->buddy() == height; });
    QVERIFY(heightLabel != labels.end());
    QVERIFY(!width->isEnabled() && !(*heightLabel)->isEnabled());
}

void TestCompilerWindow::rowDefaultButton() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    const QString picture = dir.filePath(QStringLiteral("arrow.bmp"));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture, "BMP"));
    h.dialogs.files << picture;
    f.findChild<QToolButton *>(QStringLiteral("SpeedButton21"))->click();
    QCOMPARE(QString::fromStdString(f.project().record.Blogo1), picture);
    QCOMPARE(h.preview.SpeedButton[0]->icon().pixmap(16, 16).toImage().pixelColor(8, 8),
             QColor(Qt::blue));
    child<QLineEdit>(&f, "Bl1")->setText(QStringLiteral("返回"));
    f.findChild<QPushButton *>(QStringLiteral("dxButton23"))->click();
    QCOMPARE(child<QLineEdit>(&f, "Bl1")->text(), QStringLiteral("后退"));
    QCOMPARE(QString::fromStdString(f.project().record.Blogo1), QString());
    QVERIFY(h.preview.SpeedButton[0]->icon().pixmap(16, 16).toImage().pixelColor(8, 8) !=
            QColor(Qt::blue));
}

void TestCompilerWindow::toolbarColours() {
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    const ebook::ColourValue face = f.project().record.tb_backcolor.colour;
    auto barColour = [&] { return h.preview.Panel1->palette().color(QPalette::Window); };

    h.dialogs.colours << QColor(0x12, 0x34, 0x56);
    f.findChild<QPushButton *>(QStringLiteral("dxButton10"))->click();
    QCOMPARE(f.project().record.tb_backcolor.colour,
             ebook::ColourValue(0x563412)); // stored as 0x00BBGGRR
    QCOMPARE(barColour(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(child<QFrame>(&f, "ShapeBack")->palette().color(QPalette::Window),
             QColor(0x12, 0x34, 0x56));

    // A cancelled dialog changes nothing; "默认" brings the system colours back.
    f.findChild<QPushButton *>(QStringLiteral("dxButton9"))->click();
    QCOMPARE(f.project().record.tb_backcolor.fontColour, ebook::kClWindowText);
    f.findChild<QPushButton *>(QStringLiteral("dxButton11"))->click();
    QCOMPARE(f.project().record.tb_backcolor.colour, face);
    QCOMPARE(f.project().record.tb_backcolor.colour, ebook::kClBtnFace);

    // Position and hiding of the bar follow their boxes at once.
    child<QRadioButton>(&f, "toolP2")->click();
    QCOMPARE(h.preview.Panel1->geometry().bottom(), h.preview.rect().bottom());
    QCOMPARE(h.preview.Panel2->y(), 0);
    child<QCheckBox>(&f, "hide_toolbar")->click();
    QVERIFY(h.preview.Panel1->isHidden());
    QCOMPARE(h.preview.Panel2->height(), h.preview.height());
    child<QRadioButton>(&f, "toolP1")->click();
    child<QCheckBox>(&f, "hide_toolbar")->click();
    QCOMPARE(h.preview.Panel1->y(), 0);
    QCOMPARE(h.preview.Panel2->y(), h.preview.Panel1->height());
}

void TestCompilerWindow::aboutPreview() {
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    child<QLineEdit>(&f, "vproject_title")->setText(QStringLiteral("书名"));
    const QString number = child<QLineEdit>(&f, "vEnumber")->text();
    QString shown, caption;
    QTimer::singleShot(0, h.about.get(), [&] {
        shown = h.about->aboutms->toPlainText();
        caption = h.about->windowTitle();
        h.about->reject();
    });
    child<QPushButton>(&f, "dxButton1")->click();
    QCOMPARE(shown, QStringLiteral("\n书名\n") + number);
    QCOMPARE(caption, QStringLiteral("关于"));
    QCOMPARE(h.about->Button1->text(), QStringLiteral("关闭"));
}

void TestCompilerWindow::splashPreview() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    QVERIFY(!child<QPushButton>(&f, "dxButton6")->isEnabled());
    // The arrows beside the delay answer the keyboard and write the edit.
    QTest::keyClick(child<QSpinBox>(&f, "UpDown3"), Qt::Key_Up);
    QTest::keyClick(child<QSpinBox>(&f, "UpDown3"), Qt::Key_Up);
    QCOMPARE(child<QLineEdit>(&f, "vsplashTime")->text(), QStringLiteral("2"));
    const QString picture = dir.filePath(QStringLiteral("cover.bmp"));
    QVERIFY(QImage(120, 80, QImage::Format_RGB32).save(picture, "BMP"));
    h.dialogs.files << picture;
    f.findChild<QPushButton *>(QStringLiteral("dxButton3"))->click();
    QVERIFY(child<QCheckBox>(&f, "vSplashS")->isChecked());
    QCOMPARE(child<QLineEdit>(&f, "splashlogo_filename")->text(), picture);
    QVERIFY(child<QPushButton>(&f, "dxButton6")->isEnabled());

    // A click on the picture closes the form and maximises the main window.
    f.show();
    QSize shownSize;
    QTimer::singleShot(0, &h.splash, [&] {
        shownSize = h.splash.size();
        QTest::mouseClick(&h.splash, Qt::LeftButton);
    });
    child<QPushButton>(&f, "dxButton6")->click();
    QCOMPARE(shownSize, QSize(120, 80));
    QVERIFY(h.splash.isHidden());
    QVERIFY(f.windowState() & Qt::WindowMaximized);

    f.findChild<QPushButton *>(QStringLiteral("dxButton5"))->click();
    QVERIFY(!child<QCheckBox>(&f, "vSplashS")->isChecked());
    QVERIFY(!child<QPushButton>(&f, "dxButton6")->isEnabled());
}

void TestCompilerWindow::helpTopics() {
    Harness h;
    auto topicOf = [&](const char *button) {
        h.form->findChild<QToolButton *>(QString::fromLatin1(button))->click();
        return h.help.currentPage();
    };
    const QString welcome = topicOf("SpeedButton36");
    QCOMPARE(topicOf("SpeedButton37"), welcome);
    const QString general = topicOf("SpeedButton12");
    QVERIFY(topicOf("SpeedButton13") != general);
    QVERIFY(h.help.hlpscr->toPlainText().contains(QStringLiteral("方案目录")));
    QVERIFY(!h.help.isHidden());

    // Closed while scrolled down: the next topic starts at the top.
    h.help.hlpscr->setHtml(QString(QStringLiteral("<p>行</p>")).repeated(200));
    QTRY_VERIFY(h.help.hlpscr->verticalScrollBar()->maximum() > 0);
    h.help.hlpscr->verticalScrollBar()->setValue(h.help.hlpscr->verticalScrollBar()->maximum());
    h.help.hide();
    topicOf("SpeedButton15");
    QCOMPARE(h.help.hlpscr->verticalScrollBar()->value(), 0);

    // A "?" opens its topic beside itself, on the screen.
    h.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.form.get()));
    h.help.hide();
    auto *button = h.form->findChild<QToolButton *>(QStringLiteral("SpeedButton13"));
    h.form->MI1Click();
    showSubPage(h.form.get(), "Tab1Pages", "XPTabSheet2");
    button->click();
    // Right of the button, or left of it where the screen ends; level with it.
    const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
    const QRect help = h.help.frameGeometry();
    QVERIFY2(std::abs(help.left() - at.right()) < 40 || std::abs(help.right() - at.left()) < 40,
             qPrintable(QStringLiteral("help %1-%2, button %3-%4")
                            .arg(help.left())
                            .arg(help.right())
                            .arg(at.left())
                            .arg(at.right())));
    QVERIFY(std::abs(help.top() - at.top()) < 40);

    // F1, the Help button and Help > Contents: this window, at the topic of
    // the page in view; no program of its own, no message.
    for (const char *action : {"HelpContents", "Help"}) {
        h.help.hide();
        h.form->MI4Click();
        child<QAction>(h.form.get(), action)->trigger();
        QVERIFY(h.help.isVisible());
        QCOMPARE(h.help.currentPage(), QStringLiteral("Image14"));
    }
    QCOMPARE(child<QAction>(h.form.get(), "HelpContents")->shortcut(), QKeySequence(Qt::Key_F1));
    QVERIFY(h.dialogs.shown.isEmpty());
}

// Pictures of every page for a look by eye (not compared).
// New and Open hide the live preview and put every page on its first
// sub-page.
void TestCompilerWindow::resetShowsFirstSubPagesAndHidesPreview() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    f.NewProjectExecute();
    const QString saved = dir.filePath(QStringLiteral("p.qvo"));
    h.dialogs.files << saved;
    QVERIFY(f.SaveProjectExecute());
    auto *info = child<QTabWidget>(&f, "Tab1Pages");
    auto *appearance = child<QTabWidget>(&f, "Tab2Pages");
    auto *compile = child<QTabWidget>(&f, "Tab4Pages");
    auto leavePages = [&] {
        info->setCurrentIndex(2);
        appearance->setCurrentIndex(3);
        compile->setCurrentIndex(1);
        f.MI2Click();
        child<QPushButton>(&f, "dxButton19")->click();
        QVERIFY(h.preview.isVisible());
    };
    leavePages();
    h.dialogs.answers << QMessageBox::No;
    f.NewProjectExecute();
    QVERIFY(!h.preview.isVisible());
    QCOMPARE(info->currentIndex(), 0);
    QCOMPARE(appearance->currentIndex(), 0);
    QCOMPARE(compile->currentIndex(), 0);

    leavePages();
    f.MostRecentFiles1MenuClick(saved);
    QVERIFY(!h.preview.isVisible());
    QCOMPARE(info->currentIndex(), 0);
    QCOMPARE(appearance->currentIndex(), 0);
    QCOMPARE(compile->currentIndex(), 0);
}

// An old eBook beside the program does not make Run look ready: the
// eBook of a project goes beside the project file, and the output check
// finds it there once the project is saved.
void TestCompilerWindow::runDisabledUntilAProjectExists() {
    QTemporaryDir program;
    writeFile(program.filePath(QStringLiteral("eBook")), "an old build");
    Harness h(program.path());
    auto *run = child<QAction>(h.form.get(), "RunProject");
    QVERIFY(!run->isEnabled());
    h.form->NewProjectExecute();
    QVERIFY(!run->isEnabled());
    h.dialogs.files << program.filePath(QStringLiteral("book.qvo"));
    QVERIFY(h.form->SaveProjectExecute());
    QVERIFY(run->isEnabled());
}

void TestCompilerWindow::linksOpenThroughTheShellOpener() {
    QTemporaryDir dir, program;
    writeFile(program.filePath(QStringLiteral("QCompiler.ini")),
              "[Links]\r\nweb=https://example.org/\r\nmail=help@example.org\r\n");
    Harness h(program.path());
    QStringList opened;
    h.form->setOpener([&](const std::string &target) { opened << QString::fromStdString(target); });
    child<QAction>(h.form.get(), "QUIRVOSoftwareHomePage1")->trigger();
    emit child<QLabel>(h.form.get(), "MailLink")->linkActivated(QStringLiteral("#"));
    const QString site = h.newProjectOnSite(dir);
    child<QAction>(h.form.get(), "BrowseFolder")->trigger();
    QCOMPARE(opened, (QStringList{QStringLiteral("https://example.org/"),
                                  QStringLiteral("mailto:help@example.org"), site}));
}

void TestCompilerWindow::windowFont() {
    const QFont font = CompilerWindowFont();
    QCOMPARE(font.pointSize(), 9);
    const QStringList cjk{QStringLiteral("宋体"),
                          QStringLiteral("SimSun"),
                          QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("Source Han Sans SC"),
                          QStringLiteral("WenQuanYi Micro Hei"),
                          QStringLiteral("Droid Sans Fallback")};
    const bool anyInstalled = std::any_of(cjk.begin(), cjk.end(), [](const QString &family) {
        return QFontDatabase::families().contains(family);
    });
    if (anyInstalled)
        QVERIFY2(cjk.contains(font.families().value(0)), qPrintable(font.families().join(',')));
}

void TestCompilerWindow::collationMatchesCommandLine_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    const QStringList names{QStringLiteral("第一章.htm"),    QStringLiteral("第二章.htm"),
                            QStringLiteral("第三章.htm"),    QStringLiteral("chapter10.htm"),
                            QStringLiteral("chapter2.htm"),  QStringLiteral("Chapter2.htm"),
                            QStringLiteral("éclair.htm"),    QStringLiteral("eagle.htm"),
                            QStringLiteral("Über.htm"),      QStringLiteral("zoo.htm"),
                            QStringLiteral("caf\u00e9.htm"), QStringLiteral("cafe\u0301.htm"),
                            QStringLiteral("a_b.htm"),       QStringLiteral("a-b.htm"),
                            QStringLiteral("a b.htm"),       QStringLiteral("10.htm"),
                            QStringLiteral("9.htm")};
    for (const char *locale : {"zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "C", ""})
        QTest::newRow(*locale ? locale : "unset") << QString::fromLatin1(locale) << names;
}

// The window and ebook-compile put a folder's names in one order.
void TestCompilerWindow::collationMatchesCommandLine() {
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    const QtNameCollator window(locale.toStdString());
    const ebook::cli::IcuNameCollator commandLine(locale.toStdString());
    for (const QString &a : names)
        for (const QString &b : names) {
            const std::string x = a.toStdString(), y = b.toStdString();
            QCOMPARE(ebook::compiler::CompareNames(&window, x, y),
                     ebook::compiler::CompareNames(&commandLine, x, y));
        }
}

namespace {
// Every page and sub-page of the main window, shown in turn.
void forEachPage(TForm1 &f, const std::function<void(const QString &)> &shot) {
    f.About1Click();
    shot(QStringLiteral("00-about"));
    const std::pair<void (TForm1::*)(), const char *> pages[] = {{&TForm1::MI1Click, "Tab1Pages"},
                                                                 {&TForm1::MI2Click, "Tab2Pages"},
                                                                 {&TForm1::MI4Click, "Tab4Pages"}};
    int n = 1;
    for (const auto &[show, tabsName] : pages) {
        (f.*show)();
        auto *tabs = f.findChild<QTabWidget *>(QString::fromLatin1(tabsName));
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            shot(QStringLiteral("%1%2").arg(n).arg(i));
        }
        ++n;
    }
}
} // namespace

void TestCompilerWindow::screenshots() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    h.newProjectOnSite(dir);
    child<QLineEdit>(&f, "vproject_title")->setText(QStringLiteral("我的第一本电子书"));
    child<QLineEdit>(&f, "vauthor")->setText(QStringLiteral("张三"));
    h.toc->TOCaddAllExecute();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QString folder = QStringLiteral(SCREENSHOT_DIR);
    QDir().mkpath(folder);
    auto shoot = [&](QWidget *w, const QString &name) {
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    };
    forEachPage(f, [&](const QString &name) { shoot(&f, name); });
    h.preview.show();
    f.updatePreview();
    shoot(&h.preview, QStringLiteral("50-preview"));
    h.form->findChild<QToolButton *>(QStringLiteral("SpeedButton15"))->click();
    shoot(&h.help, QStringLiteral("60-help"));
}

// Which language a locale gets is the shared rule's (its own test); here,
// that the compiler's English translation is shipped and taken.
void TestCompilerWindow::translationShipped() {
    QCOMPARE(ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("qcompiler"),
                                       QLocale(QStringLiteral("en_US"))),
             QStringLiteral("en"));
    ebook::test::RemoveTranslations();
}

namespace {
// Labels and buttons of the shown page whose text needs more room than
// they have.
QStringList clippedTexts(QWidget *window) {
    QStringList clipped;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        QString text;
        int needed = 0, room = w->width();
        const QFontMetrics metrics(w->font());
        auto widest = [&metrics](QString shown) {
            shown.remove(QLatin1Char('&'));
            int most = 0;
            for (const QString &line : shown.split(QLatin1Char('\n')))
                most = std::max(most, metrics.horizontalAdvance(line));
            return most;
        };
        if (auto *label = qobject_cast<QLabel *>(w);
            label && !label->wordWrap() && label->pixmap().isNull()) {
            text = label->text();
            needed = widest(text);
            room = label->contentsRect().width();
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            text = static_cast<QAbstractButton *>(w)->text();
            needed = w->sizeHint().width();
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            text = button->text();
            needed = widest(text) + 8;
        }
        // Rich text wraps; the "?" help buttons hold one glyph.
        if (text.isEmpty() || text.startsWith(QLatin1Char('<')) || text.size() <= 2)
            continue;
        if (needed > room + 1)
            clipped << QStringLiteral("%1 \"%2\" (%3 < %4)")
                           .arg(w->objectName(), text)
                           .arg(room)
                           .arg(needed);
    }
    return clipped;
}

} // namespace

// With the system language English, the compiler speaks English, and no
// label is cut short; the author's own texts stay as the author wrote them.
void TestCompilerWindow::englishInterface() {
    QCOMPARE(ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("qcompiler"),
                                       QLocale(QLocale::English)),
             QStringLiteral("en"));
    {
        QTemporaryDir dir;
        Harness h;
        TForm1 &f = *h.form;
        QCOMPARE(child<QAction>(&f, "NewProject")->text(), QStringLiteral("&New"));
        h.newProjectOnSite(dir);
        QCOMPARE(child<QTabWidget>(&f, "Tab2Pages")->tabText(3), QStringLiteral("Messages"));
        QCOMPARE(child<QWidget>(&f, "Tab1")->windowTitle(), QStringLiteral("Information"));
        QCOMPARE(child<QTabWidget>(&f, "Tab4Pages")->tabText(0), QStringLiteral("Create eBook"));
        QCOMPARE(child<QLabel>(&f, "cStatus")->text(), QStringLiteral("Idle"));
        // One Chinese word, two English ones: the window's state, and its button.
        QCOMPARE(child<QRadioButton>(&f, "win_min")->text(), QStringLiteral("Minimized"));
        QCOMPARE(child<QCheckBox>(&f, "BIcon2")->text(), QStringLiteral("Maximize"));
        QCOMPARE(logicText("book.exe 已经存在，您想要替换它吗？"),
                 QStringLiteral("book.exe already exists. Do you want to replace it?"));
        QCOMPARE(logicText(ebook::compiler::kStatusDone),
                 QStringLiteral("eBook created successfully"));
        // The format layer's own words reach the window in its language.
        QCOMPARE(logicText("cannot write file /out/book: No space left on device"),
                 QStringLiteral("Cannot write file /out/book: No space left on device"));
        // A new project's texts for the eBook come in the author's language.
        QCOMPARE(child<QLineEdit>(&f, "Bl1")->text(), QStringLiteral("Back"));
        QCOMPARE(child<QPlainTextEdit>(&f, "vOnStart")->toPlainText(),
                 QStringLiteral("Your message here..."));
        // The built-in icon reads "Default"; the project file keeps its own word.
        QCOMPARE(child<QLineEdit>(&f, "eBookIcon")->text(), QStringLiteral("Default"));
        QCOMPARE(h.form->project().record.eBookIcon, std::string(ebook::compiler::kDefaultIcon));
        child<QLineEdit>(&f, "eBookIcon")->setText(QStringLiteral("/icons/book.ico"));
        QCOMPARE(h.form->project().record.eBookIcon, std::string("/icons/book.ico"));
        child<QPushButton>(&f, "dxButton4")->click();
        QCOMPARE(child<QLineEdit>(&f, "eBookIcon")->text(), QStringLiteral("Default"));
        QCOMPARE(h.form->project().record.eBookIcon, std::string(ebook::compiler::kDefaultIcon));

        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const QString folder = QStringLiteral(SCREENSHOT_DIR);
        QDir().mkpath(folder);
        QStringList clipped;
        forEachPage(f, [&](const QString &name) {
            QCoreApplication::processEvents();
            QVERIFY(f.grab().save(folder + QStringLiteral("/en-") + name + QStringLiteral(".png")));
            for (const QString &c : clippedTexts(&f))
                clipped << name + QStringLiteral(": ") + c;
        });
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
    ebook::test::RemoveTranslations();
    QCOMPARE(logicText("cannot write file /out/book: No space left on device"),
             QStringLiteral("无法写入文件 /out/book: No space left on device"));
}

QTEST_MAIN(TestCompilerWindow)
#include "tst_compiler_window.moc"
