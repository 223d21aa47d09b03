// Folder mode writes the book's files on a thread of its own: a file the
// view asks for is written at once and whole, the folder ends with every
// file, and closing at any moment leaves nothing behind. Files the engine
// would read differently from the reader's rule come from the folder site,
// and stay the book's own pages there.
#include "reader_test_support.h"

#include "container/data_flags.h"
#include "reader/CommandLinks.h"
#include "reader/FolderMode.h"
#include "reader/FolderSite.h"
#include "reader/ReaderFeatures.h"
#include "reader/ReaderPage.h"
#include "reader/SearchPane.h"
#include "reader/TBB1.h"
#include "reader/TTreeViewEx.h"
#include "reader/core/book_pages.h"
#include "reader/core/last_page.h"
#include "reader/reader_scheme.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <filesystem>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::FolderMode;
using ebook::reader::TBB1;

namespace {

constexpr int kFillers = 300;

// `kFillers` files of 128 KiB ahead of `last`, so that the writing thread
// reaches the end of the book well after the first page has asked for it.
BlockList BehindFillers(BlockList last) {
    BlockList blocks;
    for (int i = 0; i < kFillers; ++i)
        blocks.push_back({"fill/f" + std::to_string(i) + ".txt",
                          Bytes(std::size_t{128} << 10, char('a' + i % 26))});
    blocks.insert(blocks.end(), last.begin(), last.end());
    return blocks;
}

QString FillerFile(int i) {
    return QStringLiteral("FILL/F%1.TXT").arg(i);
}

bool HasEveryFiller(const QString &folder) {
    for (int i = 0; i < kFillers; ++i)
        if (QFileInfo(folder + FillerFile(i)).size() != (qint64{128} << 10))
            return false;
    return true;
}

// The private folder around the book's folder, which closing removes.
std::filesystem::path RootOf(const QString &folder) {
    return std::filesystem::path(folder.toStdString()).parent_path().parent_path();
}

Bytes Picture() {
    return PictureFile(40, 30, "PNG", Qt::red);
}

} // namespace

class ReaderFolderModeTest : public QObject {
    Q_OBJECT
  private slots:
    void fileAskedForIsWrittenAtOnceAndWhole();
    void homePageLoadsWhatLiesBehindTheRest();
    void closingEarlyLeavesNothingBehind_data();
    void closingEarlyLeavesNothingBehind();
    void folderSiteServesOnlyTheFolder_data();
    void folderSiteServesOnlyTheFolder();
    void misreadPagesStayTheBooksOwnOnTheFolderSite();
};

void ReaderFolderModeTest::fileAskedForIsWrittenAtOnceAndWhole() {
    const Bytes picture = Picture();
    const auto image = MakeImage(BehindFillers({{"far/pic.png", picture}, {"bad/../x.htm", "x"}}));
    QStringList problems;
    FolderMode mode(image->index, [&](const QString &text) { problems << text; });
    const QString folder = mode.folder();
    QVERIFY(folder.endsWith('/'));
    // Asked for before the writing thread gets there: there and whole on return.
    mode.Ensure(folder + "FAR/PIC.PNG");
    QFile file(folder + "FAR/PIC.PNG");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(picture.data(), qsizetype(picture.size())));
    // Asked for while the writing thread may be writing it: whole as well.
    mode.Ensure(folder + FillerFile(1));
    QCOMPARE(QFileInfo(folder + FillerFile(1)).size(), qint64{128} << 10);
    // No block of that name, or outside the folder: nothing to write.
    mode.Ensure(folder + "NONE.HTM");
    mode.Ensure(QStringLiteral("/etc/passwd"));
    QVERIFY(!QFile::exists(folder + "NONE.HTM"));
    QTRY_VERIFY_WITH_TIMEOUT(mode.finished(), 60000);
    QVERIFY(HasEveryFiller(folder));
    // Each file once (a second write of a file would fail and be told), and
    // only the unsafe name told.
    QVERIFY(!problems.isEmpty());
    for (const QString &problem : problems)
        QVERIFY2(problem.contains("BAD/../X.HTM: not a safe file name"), qPrintable(problem));
}

void ReaderFolderModeTest::homePageLoadsWhatLiesBehindTheRest() {
    TestReader r = OpenReader(BehindFillers(
        {{"XSE1.QVOC", MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm")},
         {"index.htm", "<p id='t'>home</p><img id='pic' src='far/pic.png'>"
                       "<a id='next' href='far/next.htm'>next</a>"},
         {"far/pic.png", Picture()},
         {"far/next.htm", "<p id='t'>next page</p>"}}));
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('t').textContent").toString(),
                 QStringLiteral("home"));
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('pic').naturalWidth").toInt(), 40);
    w.NavigateToPage("far/next.htm");
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('t').textContent").toString(),
                 QStringLiteral("next page"));
    const QString folder = w.tempFolder();
    QTRY_VERIFY_WITH_TIMEOUT(HasEveryFiller(folder), 60000);
    QVERIFY2(w.problems().isEmpty(), qPrintable(w.problems().join('\n')));
    const std::filesystem::path root = RootOf(folder);
    r.window.reset();
    QVERIFY(!std::filesystem::exists(root));
}

void ReaderFolderModeTest::closingEarlyLeavesNothingBehind_data() {
    QTest::addColumn<bool>("window");
    QTest::newRow("folder alone") << false;
    QTest::newRow("window after its first page") << true;
}

void ReaderFolderModeTest::closingEarlyLeavesNothingBehind() {
    QFETCH(bool, window);
    BlockList blocks = BehindFillers(
        {{"XSE1.QVOC", MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm")},
         {"index.htm", "<p id='t'>home</p>"}});
    std::filesystem::path root;
    if (window) {
        TestReader r = OpenReader(blocks);
        QVERIFY(WaitLoaded(*r.window));
        root = RootOf(r.window->tempFolder());
    } else {
        const auto image = MakeImage(blocks);
        FolderMode mode(image->index, [](const QString &) {});
        root = RootOf(mode.folder());
        QVERIFY(std::filesystem::exists(root));
    }
    QVERIFY(!root.empty());
    QVERIFY(!std::filesystem::exists(root));
}

void ReaderFolderModeTest::folderSiteServesOnlyTheFolder_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("file"); // below the folder; empty: none
    QTest::newRow("file") << "ebookfolder://book/PAGE.PHP"
                          << "PAGE.PHP";
    QTest::newRow("mixed case, query and fragment") << "ebookfolder://book/Docs/a.htm?x=1#y"
                                                    << "DOCS/A.HTM";
    QTest::newRow("non-ASCII name") << "ebookfolder://book/%E4%B9%A6.txt"
                                    << "书.TXT";
    QTest::newRow("escaped steps out") << "ebookfolder://book/DOCS/%2E%2E/%2E%2E/SECRET.TXT"
                                       << "";
    QTest::newRow("escaped slashes out") << "ebookfolder://book/DOCS%2F..%2F..%2FSECRET.TXT"
                                         << "";
    QTest::newRow("link out of the folder") << "ebookfolder://book/LINK.HTM"
                                            << "";
    QTest::newRow("folder") << "ebookfolder://book/DOCS/"
                            << "";
    QTest::newRow("missing file") << "ebookfolder://book/NONE.HTM"
                                  << "";
    QTest::newRow("other host") << "ebookfolder://books/PAGE.PHP"
                                << "";
    QTest::newRow("not the folder site") << "ebook://book/PAGE.PHP"
                                         << "";
}

void ReaderFolderModeTest::folderSiteServesOnlyTheFolder() {
    QFETCH(QString, address);
    QFETCH(QString, file);
    TempFolder temp;
    const QString folder = QString::fromStdString((temp / "TMP1-2").string()) + '/';
    WriteFile(temp / "SECRET.TXT", "secret");
    WriteFile(temp / "TMP1-2" / "PAGE.PHP", "<p>page</p>");
    WriteFile(temp / "TMP1-2" / "DOCS" / "A.HTM", "<p>a</p>");
    WriteFile(temp / "TMP1-2" / std::filesystem::u8path("书.TXT"), "book");
    std::filesystem::create_symlink(temp / "SECRET.TXT", temp / "TMP1-2" / "LINK.HTM");
    QStringList asked;
    const reader::FolderSite site(folder, QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded),
                                  [&](const QString &path) { asked << path; });
    QCOMPARE(site.FileOf(QUrl(address)), file.isEmpty() ? QString() : folder + file);
    // Asked to be written before it is read, and never outside the folder.
    for (const QString &path : asked)
        QVERIFY2(path.startsWith(folder), qPrintable(path));
    if (!file.isEmpty())
        QVERIFY(asked.contains(folder + file));
}

// A server page (typed by its content) and the pages it links to come from
// the folder site, written on request behind the rest of the book: relative
// links, pictures, command links, the contents, search results and the last
// page work there as on the book's other pages.
void ReaderFolderModeTest::misreadPagesStayTheBooksOwnOnTheFolderSite() {
    TempFolder temp;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((temp / "config").string()));
    const BlockList book = BehindFillers(
        {{"XSE1.QVOC",
          MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm",
                       "[cEve]\r\nbookmark=1\r\n\r\n[cInfo]\r\ntitle=Book\r\nenumber=1\r\n\r\n"
                       "[PFiles]\r\nUseTOC=1\r\n\r\n")},
         {"XTOC.QVOC", Toc({{"Home", "index.htm"}, {"Server page", "docs/page.php"}})},
         {"index.htm", "<a id='php' href='Docs/Page.php'>php</a>"},
         {"docs/page.php", "<html><body><p id='t'>php page</p>"
                           "<img id='pic' src='../far/pic.png'>"
                           "<a id='next' href='Next.htm'>next</a>"
                           "<a id='find' href='#DO#FIND#'>find</a></body></html>"},
         {"docs/next.htm", "<p id='t'>next page</p>"},
         {"docs/gbk.htm", "<meta charset='gbk'><p id='t'>gbk zebra</p>"},
         {"far/pic.png", Picture()}});
    auto text = [](TBB1 &w) {
        return RunJs(w.page(), "document.getElementById('t') ? "
                               "document.getElementById('t').textContent : ''")
            .toString();
    };
    auto click = [](TBB1 &w, const char *id) {
        RunJs(w.page(),
              QStringLiteral("document.getElementById('%1').click(); 1").arg(QLatin1String(id)));
    };
    QString base;
    {
        TestReader r = OpenReader(book);
        TBB1 &w = *r.window;
        QStringList asked;
        w.SetSaveAsker([&asked](const QString &suggested) {
            asked << suggested;
            return QString();
        });
        w.show();
        QVERIFY(WaitLoaded(w));
        base = w.baseAddress();
        click(w, "php");
        QTRY_COMPARE(text(w), QStringLiteral("php page"));
        QCOMPARE(w.browser()->url().toString(), QStringLiteral("ebookfolder://book/DOCS/PAGE.PHP"));
        QTRY_COMPARE(RunJs(w.page(), "document.getElementById('pic').naturalWidth").toInt(), 40);
        const auto selected = [&] {
            const auto items = w.tocTree()->selectedItems();
            return items.isEmpty() ? QString() : items.first()->text(0);
        };
        QTRY_COMPARE(selected(), QStringLiteral("Server page"));
        QSignalSpy run(w.features()->commandLinks(), &reader::CommandLinks::commandRun);
        click(w, "find");
        QTRY_COMPARE(run.count(), 1);
        QVERIFY(w.searchPanel()->isVisible());
        click(w, "next");
        QTRY_COMPARE(text(w), QStringLiteral("next page"));
        QCOMPARE(w.browser()->url().toString(), QStringLiteral("ebookfolder://book/DOCS/Next.htm"));
        // A search result that is a GBK page opens there too.
        reader::SearchPane *pane = w.features()->searchPane();
        QSignalSpy finished(pane, &reader::SearchPane::searchFinished);
        pane->Edit1->setText(QStringLiteral("zebra"));
        pane->Button1->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(pane->results(), QStringList{"DOCS/GBK.HTM"});
        pane->SearchTree->setCurrentItem(pane->SearchTree->topLevelItem(0));
        pane->SearchTreeClick();
        QTRY_COMPARE(text(w), QStringLiteral("gbk zebra"));
        QCOMPARE(w.browser()->url().toString(), QStringLiteral("ebookfolder://book/DOCS/GBK.HTM"));
        w.NavigateToPage("docs/page.php");
        QTRY_COMPARE(text(w), QStringLiteral("php page"));
        w.close(); // keeps the last page
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(',')));
        QVERIFY2(w.problems().isEmpty(), qPrintable(w.problems().join('\n')));
    }
    // Kept as the folder's file, which the next run's folder takes over.
    QCOMPARE(QString::fromStdString(reader::LastPage("Book", "1").Read(true)),
             base + QStringLiteral("DOCS/PAGE.PHP"));
    TestReader r = OpenReader(book);
    QVERIFY(WaitLoaded(*r.window));
    QVERIFY(r.window->baseAddress() != base);
    QTRY_COMPARE(text(*r.window), QStringLiteral("php page"));
}

int main(int argc, char **argv) {
    ebook::reader::RegisterReaderScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReaderFolderModeTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "reader_folder_mode_test.moc"
