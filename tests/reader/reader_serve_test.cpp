// How the reader serves pages to a real web view (offscreen): the MIME type
// of every kind of file, missing pages, page character sets, large pages
// streamed as they are read, and where downloads go.
#include "reader_test_support.h"

#include "container/compression.h"
#include "container/data_flags.h"
#include "reader/BlockReply.h"
#include "reader/core/book_pages.h"
#include "reader/core/content_type.h"
#include "reader/core/page_reply.h"
#include "container/book_end.h"
#include "reader/ReaderPage.h"
#include "reader/ReaderText.h"
#include "reader/TBB1.h"
#include "reader/TeProtocol.h"
#include "reader/TextEncoding.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineView>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::TBB1;

namespace {

// The settings block goes first; mode '0' is memory mode and '1' folder mode, as the rows below
// call them, and index.htm is the first page.
TestReader OpenBook(BlockList blocks, char mode = '0') {
    blocks.insert(
        blocks.begin(),
        {"XSE1.QVOC", MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm")});
    return OpenReader(blocks);
}

// Every Save dialog the reader would open is recorded and declined.
void RecordSaves(TBB1 &w, QStringList &asked) {
    // Returning an empty path declines the save, while the suggested path is kept for the checks.
    w.SetSaveAsker([&asked](const QString &suggested) {
        asked << suggested;
        return QString();
    });
}

bool Load(TBB1 &w, const QString &address, int timeoutMs = 15000) {
    // The spy exists before load() so a quick loadFinished is not missed; wait returns false on
    // timeout.
    QSignalSpy loaded(w.browser(), &QWebEngineView::loadFinished);
    w.browser()->load(QUrl(address));
    return loaded.wait(timeoutMs);
}

QString BodyText(TBB1 &w) {
    return RunJs(w.page(), QStringLiteral("document.body ? document.body.textContent : ''"))
        .toString();
}

// GBK bytes of "中文页面：第一章 开始阅读".
const Bytes kGbkText = "\xd6\xd0\xce\xc4\xd2\xb3\xc3\xe6\xa3\xba\xb5\xda\xd2\xbb\xd5\xc2 "
                       "\xbf\xaa\xca\xbc\xd4\xc4\xb6\xc1";
// The same text as Unicode, which every GBK case must decode to.
const QString kChineseText = QStringLiteral("中文页面：第一章 开始阅读");

} // namespace

class ReaderServeTest : public QObject {
    Q_OBJECT
  private slots:
    void pagesShowInsteadOfDownloading_data();
    void pagesShowInsteadOfDownloading();
    void downloadsStartInTheDownloadsFolder();
    void largePageIsInflatedAsItIsRead();
    void damageHalfwayEndsTheReply();
    void mediaRepliesSeekBothWays();
    void defaultCharsetFollowsTheLanguage();
    void pagesWithoutCharset_data();
    void pagesWithoutCharset();
    void gbkPagesReadAsGb18030_data();
    void gbkPagesReadAsGb18030();
    void cutBookSaysSoAndShowsWholePages_data();
    void cutBookSaysSoAndShowsWholePages();
    void damagedPartsAreToldOnce();
    void documentPastTheCapIsRefused();
};

void ReaderServeTest::pagesShowInsteadOfDownloading_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("mode");
    const struct {
        const char *page;
        const char *text;
        // Rows without a file in folder mode run only in memory mode.
        bool folderToo; // folder mode has a file of that name
    } rows[] = {
        {"page.php", "php page", true},
        {"page.asp", "asp page", true},
        {"page.jsp", "jsp page", true},
        {"page.shtml", "shtml page", true},
        {"README", "Read me first.", true},
        {".htaccess", "Deny from all", true},
        {"nosuchpage", "", false},
        {"gone.xyz", "", false},
        {"docs/", "", false},
        {"EMPTY", "", false}, // an empty block writes no file
    };
    // Memory mode runs all ten rows and folder mode six, sixteen in all, named such as "page.php,
    // folder mode".
    for (const char mode : {'0', '1'})
        for (const auto &row : rows)
            if (mode == '0' || row.folderToo)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                    QLatin1String(row.page),
                    mode == '0' ? QStringLiteral("memory mode") : QStringLiteral("folder mode"))))
                    << QString::fromLatin1(row.page) << QString::fromLatin1(row.text) << mode;
}

// Each opens in the view by the same type rule in both modes; none becomes a
// download (no Save dialog).
void ReaderServeTest::pagesShowInsteadOfDownloading() {
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(char, mode);
    TestReader b = OpenBook({{"index.htm", "<p>home</p>"},
                             {"page.php", "<html><body>php page</body></html>"},
                             {"page.asp", "<!DOCTYPE html><html><body>asp page</body></html>"},
                             {"page.jsp", "\n  <html><body>jsp page</body></html>"},
                             {"page.shtml", "<p>shtml page</p>"},
                             {"README", "Read me first."},
                             {".htaccess", "Deny from all"},
                             {"docs/a.htm", "<p>a</p>"},
                             {"empty", ""}},
                            mode);
    TBB1 &w = *b.window;
    QStringList asked;
    RecordSaves(w, asked);
    // Rows with an empty text are missing or empty blocks; the body must then come out empty.
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    QVERIFY(Load(w, w.baseAddress() + page));
    QTRY_COMPARE(BodyText(w).trimmed(), text);
    // Folder mode shows the folder's file of that name (folded), served by
    // the reader on the folder site.
    const std::string base = w.baseAddress().toStdString();
    QCOMPARE(QString::fromStdString(reader::FolderFileAddress(
                 w.browser()->url().toString(QUrl::FullyEncoded).toStdString(), base)),
             w.baseAddress() + (mode == '1' ? page.toUpper() : page));
    // A short wait so that a download, if one started, would have reached the save asker before
    // the check.
    QTest::qWait(200);
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join(',')));
}

void ReaderServeTest::downloadsStartInTheDownloadsFolder() {
    TestReader b = OpenBook({{"index.htm", "<a id='zip' href='files/a.zip'>zip</a>"},
                             {"files/a.zip", "PK\x03\x04 archive"}});
    TBB1 &w = *b.window;
    QStringList asked;
    RecordSaves(w, asked);
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    // The link only exists once the page's content is in, so the click waits for it.
    QTRY_VERIFY(!RunJs(w.page(), "document.getElementById('zip') ? 'y' : ''").toString().isEmpty());
    RunJs(w.page(), QStringLiteral("document.getElementById('zip').click()"));
    QTRY_COMPARE(asked.size(), 1);
    // The expected folder is the system's downloads location, or the home folder where there is
    // none; the file keeps its own name.
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = QDir::homePath();
    QCOMPARE(QFileInfo(asked.first()).absolutePath(), QDir(downloads).absolutePath());
    QCOMPARE(QFileInfo(asked.first()).fileName(), QStringLiteral("a.zip"));
}

// The device never holds more than the piece asked for (plus the look at the
// page's start), however large the page inflates; the view gets every byte.
void ReaderServeTest::largePageIsInflatedAsItIsRead() {
    // 16 MiB of 'x' between the tags, so the page is far larger than any piece read.
    const std::size_t size = std::size_t{16} << 20;
    Bytes page = "<html><body><pre id='p'>";
    page += Bytes(size, 'x');
    page += "</pre></body></html>";
    const Bytes payload = CompressBytes(page, 3);
    reader::BlockReply device(payload);
    // Peek gives the page's first 1024 bytes for the type check without consuming them, since the
    // reads below still add up to the whole page.
    QCOMPARE(device.Peek(qsizetype(reader::kSniffBytes)),
             QByteArray::fromStdString(page.substr(0, 1024)));
    QVERIFY(device.isSequential());
    qint64 total = 0;
    char piece[65536];
    // Reads until read returns 0 at the end or -1 on failure.
    for (qint64 got; (got = device.read(piece, sizeof piece)) > 0;) {
        QVERIFY(got <= qint64(sizeof piece));
        // However far the page has been inflated, the device holds at most two pieces of 64 KiB.
        QVERIFY(device.bytesAvailable() <= 2 * qint64(sizeof piece));
        total += got;
    }
    QCOMPARE(total, qint64(page.size()));
    QVERIFY(device.atEnd());

    TestReader b = OpenBook({{"index.htm", "<p>home</p>"}, {"big.htm", page}});
    TBB1 &w = *b.window;
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    // A longer timeout, since the view has to take in all 16 MiB.
    QVERIFY(Load(w, w.baseAddress() + "big.htm", 120000));
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('p').textContent.length").toLongLong(),
                 qint64(size));
}

void ReaderServeTest::damageHalfwayEndsTheReply() {
    // Level 0 stores the bytes unchanged, so the byte in the middle lies inside the run of 'a'.
    Bytes payload = CompressBytes(Bytes(200000, 'a') + "tail", 0); // stored: bytes as they are
    payload[payload.size() / 2] ^= 0x55; // damage in the middle; the start reads
    reader::BlockReply device(payload);
    // The damage lies further on, so the start still peeks as 16 'a'.
    QCOMPARE(device.Peek(16), QByteArray(16, 'a'));
    QByteArray all;
    char piece[4096];
    qint64 got = 0;
    while ((got = device.read(piece, sizeof piece)) > 0)
        all.append(piece, got);
    // The reply ends with -1, a failure, not with 0, and has given fewer than all 200004 bytes.
    QCOMPARE(got, qint64(-1));
    QVERIFY(all.size() < 200004);
}

// Audio and video ask for ranges: the device knows its size and seeks
// forwards (inflating on) and backwards (inflating again from the start).
void ReaderServeTest::mediaRepliesSeekBothWays() {
    Bytes media;
    // Numbers and commas, so each offset has its own text to compare against.
    for (int i = 0; i < 100000; ++i)
        media += std::to_string(i) + ",";
    const Bytes payload = CompressBytes(media);
    reader::BlockReply device(payload);
    device.Peek(qsizetype(reader::kSniffBytes));
    // Without a count, MakeSeekable finds the full size itself, which size() then reports.
    device.MakeSeekable();
    QVERIFY(!device.isSequential());
    QCOMPARE(device.size(), qint64(media.size()));
    // Forwards to 400000, back to 10, on to five before the end, then back to 0; every read of
    // five bytes must match the media at that offset.
    for (const qint64 at : {qint64(400000), qint64(10), qint64(media.size() - 5), qint64(0)}) {
        QVERIFY(device.seek(at));
        QCOMPARE(device.read(5), QByteArray::fromStdString(media.substr(std::size_t(at), 5)));
    }
    // A seek one byte past the end is refused.
    QVERIFY(!device.seek(qint64(media.size()) + 1));
    reader::BlockReply known(payload);
    // Given an earlier reply's count, the new device reports that size and still reads every byte.
    known.MakeSeekable(device.size()); // an earlier reply's count
    QCOMPARE(known.size(), device.size());
    QCOMPARE(known.readAll().size(), qint64(media.size()));
}

void ReaderServeTest::defaultCharsetFollowsTheLanguage() {
    using reader::DefaultTextEncoding;
    QCOMPARE(DefaultTextEncoding(QLocale(QLocale::Chinese, QLocale::China)), QStringLiteral("GBK"));
    QCOMPARE(DefaultTextEncoding(QLocale(QLocale::Chinese, QLocale::Taiwan)),
             QStringLiteral("Big5"));
    QCOMPARE(DefaultTextEncoding(QLocale(QLocale::Japanese, QLocale::Japan)),
             QStringLiteral("Shift_JIS"));
    QCOMPARE(DefaultTextEncoding(QLocale(QLocale::Russian, QLocale::Russia)),
             QStringLiteral("windows-1251"));
    QCOMPARE(DefaultTextEncoding(QLocale(QLocale::English, QLocale::UnitedStates)),
             QStringLiteral("windows-1252"));
}

void ReaderServeTest::pagesWithoutCharset_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("page");
    QTest::addColumn<char>("mode");
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("GBK with meta, Chinese system") << chinese << "meta.htm" << '0';
    QTest::newRow("GBK without meta, Chinese system") << chinese << "bare.htm" << '0';
    QTest::newRow("GBK with meta, English system") << english << "meta.htm" << '0';
    QTest::newRow("GBK without meta, English system") << english << "bare.htm" << '0';
    QTest::newRow("UTF-8 without meta, Chinese system") << chinese << "utf8.htm" << '0';
    QTest::newRow("UTF-8 without meta, English system") << english << "utf8.htm" << '0';
    QTest::newRow("folder mode, GBK without meta") << english << "bare.htm" << '1';
    QTest::newRow("folder mode, UTF-8 without meta") << chinese << "utf8.htm" << '1';
}

// A page's own charset wins; a page without one is read by the engine's
// detection with the system language's charset as its fallback.
void ReaderServeTest::pagesWithoutCharset() {
    QFETCH(QLocale, locale);
    QFETCH(QString, page);
    QFETCH(char, mode);
    // The system language is set only while the reader opens, and put back afterwards so later
    // rows start from the old default.
    const QLocale before;
    QLocale::setDefault(locale);
    TestReader b =
        OpenBook({{"index.htm", "<p>home</p>"},
                  {"meta.htm", "<html><head><meta http-equiv='Content-Type' content='text/html; "
                               "charset=gb2312'></head><body><p id='t'>" +
                                   kGbkText + "</p></body></html>"},
                  {"bare.htm", "<html><body><p id='t'>" + kGbkText + "</p></body></html>"},
                  {"utf8.htm",
                   "<html><body><p id='t'>" + kChineseText.toStdString() + "</p></body></html>"}},
                 mode);
    QLocale::setDefault(before);
    TBB1 &w = *b.window;
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    // The address is upper case, for example BARE.HTM; every row expects the same Unicode text,
    // whatever the page's charset, system language or mode.
    QVERIFY(Load(w, w.baseAddress() + page.toUpper()));
    QCOMPARE(RunJs(w.page(), "document.getElementById('t').textContent").toString(), kChineseText);
}

void ReaderServeTest::gbkPagesReadAsGb18030_data() {
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<char>("mode");
    // Three labels in two modes make six rows.
    for (const char mode : {'0', '1'}) {
        for (const char *label : {"gbk", "gb2312", "gb18030"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                QLatin1String(label),
                mode == '0' ? QStringLiteral("memory mode") : QStringLiteral("folder mode"))))
                << QByteArray(label) << mode;
    }
}

// GB18030's four-byte codes (here a non-breaking space, 81 30 84 32) in a
// page that declares GBK or GB2312 show as the characters they are.
void ReaderServeTest::gbkPagesReadAsGb18030() {
    QFETCH(QByteArray, label);
    QFETCH(char, mode);
    // The four-byte code followed by an x is put into both the title and the body, so both ways
    // the engine reads the page are checked.
    const Bytes page = "<html><head><meta charset='" + label.toStdString() + "'><title>" +
                       kGbkText + "\x81\x30\x84\x32x</title></head><body><p id='t'>" + kGbkText +
                       "\x81\x30\x84\x32x</p></body></html>";
    TestReader b = OpenBook({{"index.htm", "<p>home</p>"}, {"gbk.htm", page}}, mode);
    TBB1 &w = *b.window;
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    QVERIFY(Load(w, w.baseAddress() + "GBK.HTM"));
    const QString expected = kChineseText + QChar(0xA0) + QLatin1Char('x');
    QCOMPARE(RunJs(w.page(), "document.getElementById('t').textContent").toString(), expected);
    // The page title is set later than the body, hence the retrying check.
    QTRY_COMPARE(w.page()->title(), expected);
}

namespace {

// The settings, then the pages in the given order, cut at `cut` bytes from
// the end of the eBook.
std::unique_ptr<EbookImage> CutBook(const BlockList &pages, std::size_t cutFromEnd, char mode) {
    BlockList blocks = pages;
    blocks.insert(
        blocks.begin(),
        {"XSE1.QVOC", MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm")});
    auto image = std::make_unique<EbookImage>();
    // The whole book is built first, then the last cutFromEnd bytes are dropped, and the index is
    // made again from the shorter bytes.
    image->bytes = AssembleEbook(FakeReaderProgram(), blocks);
    image->bytes.resize(image->bytes.size() - cutFromEnd);
    image->index = BlockIndex(image->bytes);
    return image;
}

QString DamagedTitle() {
    // Put through readerText, so it matches the texts the reader shows.
    return reader::readerText("电子书已损坏");
}

} // namespace

void ReaderServeTest::cutBookSaysSoAndShowsWholePages_data() {
    QTest::addColumn<int>("cutFromEnd");
    QTest::addColumn<char>("mode");
    // A byte of the home page's start marker overwritten instead of a cut:
    // the file is whole in length, so it is not called incomplete.
    QTest::addColumn<bool>("overwritten");
    // The end block is 4 + 9 + 1 + payload + 4 + 9 bytes long.
    const int endBlock = int(BookEndBlock(1000).size());
    // Rows: the end block alone lost; 30 bytes more, which cut into index.htm, the last page; one
    // byte, which cuts only into the end block; or nothing cut but one byte of the home page's
    // marker changed.
    QTest::newRow("end block lost, memory mode") << endBlock << '0' << false;
    QTest::newRow("cut inside the home page, memory mode") << endBlock + 30 << '0' << false;
    QTest::newRow("cut inside the home page, folder mode") << endBlock + 30 << '1' << false;
    QTest::newRow("one byte short, memory mode") << 1 << '0' << false;
    QTest::newRow("home page's marker overwritten, memory mode") << 0 << '0' << true;
    QTest::newRow("home page's marker overwritten, folder mode") << 0 << '1' << true;
}

// The home page, last in the book, is cut; the page before it is whole.
void ReaderServeTest::cutBookSaysSoAndShowsWholePages() {
    QFETCH(int, cutFromEnd);
    QFETCH(char, mode);
    QFETCH(bool, overwritten);
    Bytes home = "<html><body><p id='t'>home</p>";
    for (int i = 0; i < 200; ++i)
        home += "<p>" + std::to_string(i * 7919) + "</p>";
    home += "</body></html>";
    auto image = CutBook({{"whole.htm", "<p id='t'>still here</p>"}, {"index.htm", home}},
                         std::size_t(cutFromEnd), mode);
    if (overwritten) {
        // rfind finds the home page's marker, and the byte after its first is changed; the index
        // is then made again from the changed bytes.
        image->bytes[image->bytes.rfind("#1!#INDEX.HTM\xB6") + 1] = 'x';
        image->index = BlockIndex(image->bytes);
    }
    TBB1 w(image->index, {QStringLiteral("ebook")});
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    // One problem in every row, however the book was damaged.
    QCOMPARE(w.problems().size(), 1);
    // Only the first three characters of the damaged title are looked for in the problem.
    QVERIFY2(w.problems().first().contains(DamagedTitle().left(3)),
             qPrintable(w.problems().first()));
    QCOMPARE(w.problems().first(),
             overwritten
                 ? reader::readerText("本电子书已损坏：有数据块被改写。仍然完好的页面照常显示。")
                 : reader::readerText("本电子书已损坏：文件不完整（也许下载或复制时中断了）。"
                                      "仍然完好的页面照常显示。"));
    QVERIFY(w.findChild<QWidget *>(QStringLiteral("ProblemBox")));
    // Only in memory mode, and only when the home page itself lost bytes, does it show the damaged
    // page: with the marker changed, or cut by more than one byte and by other than the end block
    // alone; a cut of 1 or of exactly the end block leaves the home page showing.
    if (mode == '0' &&
        (overwritten || (cutFromEnd > 1 && cutFromEnd != int(BookEndBlock(1000).size()))))
        QTRY_VERIFY(BodyText(w).contains(DamagedTitle()));
    // The page before the cut still loads whole in every row.
    QVERIFY(Load(w, w.baseAddress() + "WHOLE.HTM"));
    QTRY_COMPARE(BodyText(w), QStringLiteral("still here"));
}

// A damaged picture and a damaged page: the page says it is damaged and
// which page; the window tells it once.
void ReaderServeTest::damagedPartsAreToldOnce() {
    Bytes picture = PictureFile(40, 30, "PNG", Qt::red);
    Bytes numbers;
    for (int i = 0; i < 1000; ++i)
        numbers += std::to_string(i * 7919 % 10007) + " ";
    BlockList blocks = {{"XSE1.QVOC", MakeSettings(MakeData(), "index.htm")},
                        {"index.htm", "<p id='t'>home</p><img id='pic' src='pic.png'>"},
                        {"pic.png", picture},
                        {"bad.htm", "<p>" + numbers}};
    auto image = std::make_unique<EbookImage>();
    image->bytes = AssembleEbook(FakeReaderProgram(), blocks);
    for (const char *name : {"PIC.PNG", "BAD.HTM"}) {
        // Six bytes, starting 20 bytes after each of the two names' markers, are flipped with
        // 0x33; the index is made again afterwards.
        const std::size_t at = image->bytes.find(std::string(name) + "\xB6") + 20;
        for (std::size_t i = at; i < at + 6; ++i)
            image->bytes[i] = char(image->bytes[i] ^ 0x33);
    }
    image->index = BlockIndex(image->bytes);
    TBB1 w(image->index, {QStringLiteral("ebook")});
    w.show();
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    // The damaged picture on the home page is told in the problem box by its name.
    QTRY_VERIFY(w.findChild<QMessageBox *>(QStringLiteral("ProblemBox")));
    QTRY_VERIFY(w.findChild<QMessageBox *>(QStringLiteral("ProblemBox"))
                    ->text()
                    .contains(QStringLiteral("PIC.PNG"), Qt::CaseInsensitive));
    // The damaged page shows the damaged page in the view, with its own name.
    QVERIFY(Load(w, w.baseAddress() + "bad.htm"));
    QTRY_VERIFY(BodyText(w).contains(DamagedTitle()));
    QVERIFY(BodyText(w).contains(QStringLiteral("BAD.HTM"), Qt::CaseInsensitive));
    // Two damaged parts, yet only one problem box.
    QCOMPARE(w.findChildren<QMessageBox *>(QStringLiteral("ProblemBox")).size(), 1);
}

// A home page that inflates to more than the cap (a few hundred kilobytes
// of zlib data) shows the damaged page at once; the reader stays small.
void ReaderServeTest::documentPastTheCapIsRefused() {
    // One byte more than the cap of spaces, plus the tag, so the home page inflates past the cap.
    TestReader b = OpenBook({{"index.htm", "<p>" + Bytes(reader::kDocumentCap + 1, ' ')}});
    TBB1 &w = *b.window;
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    QTRY_VERIFY(BodyText(w).contains(DamagedTitle()));
    // The damaged page states the size limit as 64 MB.
    QVERIFY(BodyText(w).contains(QStringLiteral("64 MB")));
}

QTEST_MAIN(ReaderServeTest)
#include "reader_serve_test.moc"
