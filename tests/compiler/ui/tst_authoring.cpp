// The author's work and where it goes: unsaved changes are asked about,
// questions default to the answer that changes nothing, damaged project
// files and vanished folders are named, Refresh keeps what the author set,
// and the eBook lands beside the project.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include "CompilePage.h"
#include "CompilerHarness.h"
#include "compiler/core/project.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project_file.h"
#include "container/block_buffer.h"
#include "container/compression.h"
#include "treeview/saved_tree_stream.h"

namespace {

// A project saved at `file`, its folder scanned, home page index.htm.
void saveProject(Harness &h, const QString &site, const QString &file) {
    h.form->NewProjectExecute();
    h.scan(site);
    h.VST->selectionModel()->select(h.file(QStringLiteral("index.htm")),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
    h.files->SetHomepageExecute();
    h.dialogs.files << file;
    QVERIFY(h.form->SaveProjectExecute());
}

bool checked(const Harness &h, const QString &name) {
    return h.file(name).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QString readerProgram(const Harness &h) {
    const QString reader = h.program.filePath(QStringLiteral("reader.bin"));
    writeFile(reader, "READER-PROGRAM");
    return reader;
}

} // namespace

class TestAuthoring : public QObject {
    Q_OBJECT
  private slots:
    void unsavedChangesAreAskedAbout();
    void questionsDefaultToTheAnswerThatChangesNothing_data();
    void questionsDefaultToTheAnswerThatChangesNothing();
    void refusedProjectFilesNameTheFileAndTheReason_data();
    void refusedProjectFilesNameTheFileAndTheReason();
    void vanishedProjectFolderIsChosenAgain();
    void refreshKeepsWhatTheAuthorSet();
    void ebookGoesBesideTheProject();
    void oneVersionText();
};

// The About page shows the version --version prints.
void TestAuthoring::oneVersionText() {
    Harness h;
    QStringList labels;
    for (const QLabel *label :
         h.form->findChild<QWidget *>(QStringLiteral("TabAbout"))->findChildren<QLabel *>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("版本 ") + QStringLiteral(EBOOK_VERSION)),
             qPrintable(labels.join(QLatin1Char('|'))));
}

void TestAuthoring::unsavedChangesAreAskedAbout() {
    QTemporaryDir dir;
    Harness h;
    TForm1 &f = *h.form;
    auto *title = child<QLineEdit>(&f, "vproject_title");

    // A new project nobody touched goes without a question.
    f.NewProjectExecute();
    f.NewProjectExecute();
    QVERIFY(h.dialogs.shown.isEmpty());
    QCOMPARE(f.windowTitle(), ProjectCaption);

    // Typed into, never saved: marked, and every command that would drop it asks.
    QTest::keyClicks(title, QStringLiteral("Mine"));
    QTRY_COMPARE(f.windowTitle(), QStringLiteral("*") + ProjectCaption);
    h.dialogs.answers << QMessageBox::Cancel;
    f.NewProjectExecute();
    h.dialogs.answers << QMessageBox::Cancel;
    f.OpenProjectExecute();
    f.show();
    h.dialogs.answers << QMessageBox::Yes << QMessageBox::Cancel;
    QVERIFY(!f.close());
    QCOMPARE(h.dialogs.texts(), (QStringList{QStringLiteral("要保存对目前方案的更改吗？"),
                                             QStringLiteral("要保存对目前方案的更改吗？"),
                                             QStringLiteral("您想要退出吗？"),
                                             QStringLiteral("要保存对目前方案的更改吗？")}));
    QCOMPARE(h.dialogs.shown.last().buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(title->text(), QStringLiteral("Mine"));

    // Yes with no file yet asks for one; cancelling that keeps the work.
    h.dialogs.answers << QMessageBox::Yes;
    f.NewProjectExecute();
    QCOMPARE(title->text(), QStringLiteral("Mine"));

    // Saved: no mark, and a recent project opens without a question.
    const QString file = dir.filePath(QStringLiteral("mine.qvo"));
    h.dialogs.answers << QMessageBox::Yes;
    h.dialogs.files << file;
    f.NewProjectExecute();
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(title->text(), QString());
    f.Open_qvoFile(file);
    QCOMPARE(f.windowTitle(), ProjectCaption + QStringLiteral("  [mine.qvo]"));
    h.dialogs.shown.clear();
    h.recent()->clickEntry(0);
    QVERIFY(h.dialogs.shown.isEmpty());

    // A change made through the file list counts too; choosing the recent
    // project then asks, and No drops the change.
    const QString site = makeSite(dir);
    h.scan(site);
    QTRY_VERIFY(f.windowTitle().startsWith(QLatin1Char('*')));
    h.dialogs.answers << QMessageBox::No;
    h.recent()->clickEntry(0);
    QCOMPARE(h.dialogs.texts().last(), QStringLiteral("要保存对目前方案的更改吗？"));
    QCOMPARE(child<QLineEdit>(&f, "vproject_dir")->text(), QString());
    QVERIFY(!f.projectChanged());
}

void TestAuthoring::questionsDefaultToTheAnswerThatChangesNothing_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("enterGives");
    QTest::newRow("yes/no: No") << int(Dialogs::Buttons::YesNo) << int(QMessageBox::No);
    QTest::newRow("yes/no/cancel: Cancel")
        << int(Dialogs::Buttons::YesNoCancel) << int(QMessageBox::Cancel);
}

// Ctrl+X (Exit) followed by Enter must not lose anything: Enter presses the
// answer that changes nothing.
void TestAuthoring::questionsDefaultToTheAnswerThatChangesNothing() {
    QFETCH(int, buttons);
    QFETCH(int, enterGives);
    QtDialogs dialogs;
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    });
    QCOMPARE(int(dialogs.message(nullptr, QStringLiteral("?"), Dialogs::Icon::Question,
                                 static_cast<Dialogs::Buttons>(buttons))),
             enterGives);
}

void TestAuthoring::refusedProjectFilesNameTheFileAndTheReason_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const auto blocks = [](const std::string &settings, const std::string &list) {
        ebook::BlockBuffer buffer;
        buffer.AddBlock("PF1", list);
        buffer.AddTextBlock("PF20", ebook::SaveTreeStream({}));
        buffer.AddTextBlock("SETTINGS.QVOC", settings);
        return QByteArray::fromStdString(buffer.bytes());
    };
    const std::string current = "[APP]\r\nVersion=300\r\n[PFiles]\r\nprojectdir=/\r\n";
    QTest::newRow("empty") << QByteArray() << ebook::compiler::kEmptyProjectFile;
    QTest::newRow("a text file") << QByteArray("<html>not a project</html>")
                                 << ebook::compiler::kNotAProjectFile;
    QTest::newRow("an old version")
        << blocks("[APP]\r\nVersion=299\r\n", ebook::CompressBytes(ebook::SaveTreeStream({})))
        << ebook::compiler::kOldProjectFile;
    QTest::newRow("a block that does not inflate")
        << blocks(current, "\x78\x9c garbage") << "文件已损坏，区块 PF1 无法读取：数据无法解压";
    std::string newer = ebook::SaveTreeStream({});
    newer[6] = '\x09'; // the stream's version
    QTest::newRow("a newer list") << blocks(current, ebook::CompressBytes(newer))
                                  << ebook::compiler::kNewerProjectFile;
}

void TestAuthoring::refusedProjectFilesNameTheFileAndTheReason() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.qvo"));
    writeFile(file, bytes);
    Harness h;
    h.form->Open_qvoFile(file);
    QCOMPARE(h.dialogs.texts(), QStringList{file + QLatin1Char('\n') + reason});
    QCOMPARE(h.dialogs.shown.last().icon, Dialogs::Icon::Error);
    QCOMPARE(h.form->projectPath(), QString());
}

// A project whose folder moved: the window says so and offers to choose it
// again; the list keeps the author's marks. Without a folder nothing is built.
void TestAuthoring::vanishedProjectFolderIsChosenAgain() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.qvo"));
    const QString site = makeSite(dir);
    {
        Harness h;
        saveProject(h, site, file);
        h.VST->selectionModel()->select(h.file(QStringLiteral("about.htm")),
                                        QItemSelectionModel::ClearAndSelect |
                                            QItemSelectionModel::Rows);
        h.files->CheckSelectedExecute(false);
        QVERIFY(h.form->SaveProjectExecute());
    }
    const QString moved = dir.filePath(QStringLiteral("moved"));
    QVERIFY(QDir().rename(site, moved));

    // Declined: the build refuses and writes nothing.
    Harness h;
    CompilePage &c = *h.form->findChild<CompilePage *>();
    c.setReaderProgram(readerProgram(h));
    h.dialogs.answers << QMessageBox::No;
    h.form->Open_qvoFile(file);
    const QString gone = QStringLiteral("方案目录 %1 不存在。").arg(site);
    QVERIFY2(h.dialogs.texts().last().startsWith(gone + QLatin1Char('\n')),
             qPrintable(h.dialogs.texts().last()));
    QCOMPARE(h.dialogs.shown.last().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(shownPage(h.form.get(), "Tab1Pages"), QStringLiteral("XPTabSheet2"));
    QVERIFY(!h.VST->isEnabled());
    child<QToolButton>(h.form.get(), "SpeedButton14")->click();
    QCOMPARE(h.dialogs.texts().last(), gone);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("eBook"))));

    // Accepted: the list is read from the new place with the marks kept.
    h.dialogs.answers << QMessageBox::Yes;
    h.dialogs.files << moved;
    h.form->Open_qvoFile(file);
    QCOMPARE(child<QLineEdit>(h.form.get(), "vproject_dir")->text(), moved);
    QVERIFY(h.VST->isEnabled());
    QVERIFY(!checked(h, QStringLiteral("about.htm")));
    QVERIFY(checked(h, QStringLiteral("index.htm")));
    QCOMPARE(h.form->project().record.vproject_homefile, std::string("index.htm"));
    QVERIFY(h.form->projectChanged());
    child<QToolButton>(h.form.get(), "SpeedButton14")->click();
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("eBook"))));
}

// Refresh (F5): new files come in checked, the author's marks, the home page
// and the contents stay, and files that went are named.
void TestAuthoring::refreshKeepsWhatTheAuthorSet() {
    QTemporaryDir dir;
    Harness h;
    const QString site = makeSite(dir);
    saveProject(h, site, dir.filePath(QStringLiteral("book.qvo")));
    h.VST->selectionModel()->select(h.file(QStringLiteral("about.htm")),
                                    QItemSelectionModel::ClearAndSelect |
                                        QItemSelectionModel::Rows);
    h.files->CheckSelectedExecute(false);
    h.form->project().toc.AddNewEntry();
    writeFile(site + QStringLiteral("/later.htm"), "<title>Later</title>");
    QVERIFY(QFile::remove(site + QStringLiteral("/img/small.png")));

    auto *refresh = child<QAction>(h.form.get(), "RefreshFiles");
    QCOMPARE(refresh->shortcut(), QKeySequence(Qt::Key_F5));
    refresh->trigger();
    QVERIFY(checked(h, QStringLiteral("later.htm")));
    QVERIFY(!checked(h, QStringLiteral("about.htm")));
    QVERIFY(checked(h, QStringLiteral("index.htm")));
    QVERIFY(!h.file(QStringLiteral("small.png")).isValid());
    QCOMPARE(h.form->project().record.vproject_homefile, std::string("index.htm"));
    QCOMPARE(h.form->project().toc.tree().Count(), std::size_t(1));
    QCOMPARE(child<QLabel>(h.form.get(), "ltotalfiles")->text(), QStringLiteral("4"));
    QCOMPARE(h.dialogs.shown.last().text,
             QStringLiteral("下列文件已经不在方案目录中，文件列表不再列出它们：\nimg/small.png"));
    QCOMPARE(shownPage(h.form.get(), "Tab1Pages"), QStringLiteral("XPTabSheet2"));
}

// Without an output folder the eBook goes beside the project file, named
// as Linux names programs; the page shows the whole path and opens its folder.
void TestAuthoring::ebookGoesBesideTheProject() {
    QTemporaryDir dir;
    Harness h;
    QStringList opened;
    h.form->setOpener([&](const std::string &target) { opened << QString::fromStdString(target); });
    CompilePage &c = *h.form->findChild<CompilePage *>();
    c.setReaderProgram(readerProgram(h));
    const QString books = dir.filePath(QStringLiteral("books"));
    QDir().mkpath(books);
    saveProject(h, makeSite(dir), books + QStringLiteral("/book.qvo"));
    const QString ebook = books + QStringLiteral("/eBook");
    QCOMPARE(child<QLabel>(h.form.get(), "savedirLabel")->text(),
             QStringLiteral("电子书将写到: ") + ebook);

    h.form->MI4Click();
    child<QToolButton>(h.form.get(), "SpeedButton14")->click();
    QVERIFY(QFileInfo(ebook).isExecutable());
    QCOMPARE(child<QLabel>(h.form.get(), "Outname")->text(), ebook);
    auto *openFolder = child<QPushButton>(h.form.get(), "openFolder");
    QVERIFY(!openFolder->isHidden());
    QVERIFY(!child<QPushButton>(h.form.get(), "runeBook")->isHidden());
    QVERIFY(child<QAction>(h.form.get(), "RunProject")->isEnabled());
    openFolder->click();
    QCOMPARE(opened, QStringList{books});

    // A Windows eBook keeps ".exe": nothing of that name to run yet.
    child<QRadioButton>(h.form.get(), "Target_windows")->click();
    QCOMPARE(child<QLabel>(h.form.get(), "savedirLabel")->text(),
             QStringLiteral("电子书将写到: ") + ebook + QStringLiteral(".exe"));
    QVERIFY(!child<QAction>(h.form.get(), "RunProject")->isEnabled());
}

QTEST_MAIN(TestAuthoring)
#include "tst_authoring.moc"
