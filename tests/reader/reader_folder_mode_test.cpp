// Folder mode writes the book's files on a thread of its own: a file the
// view asks for is written at once and whole, the folder ends with every
// file, and closing at any moment leaves nothing behind.
#include "reader_test_support.h"

#include "container/data_flags.h"
#include "reader/FolderMode.h"
#include "reader/ReaderPage.h"
#include "reader/TBB1.h"

#include <QFile>
#include <QTest>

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

QTEST_MAIN(ReaderFolderModeTest)
#include "reader_folder_mode_test.moc"
