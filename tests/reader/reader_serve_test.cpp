// How the reader serves pages to a real web view (offscreen): the MIME type
// of every kind of file, missing pages, page character sets, large pages
// streamed as they are read, and where downloads go.
#include "reader_test_support.h"

#include "container/compression.h"
#include "container/data_flags.h"
#include "reader/BlockReply.h"
#include "reader/PageType.h"
#include "reader/ReaderPage.h"
#include "reader/TBB1.h"
#include "reader/TeProtocol.h"
#include "reader/TextEncoding.h"
#include "tests/support/fixtures.h"

#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWebEngineView>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::TBB1;

namespace {

TestReader OpenBook(BlockList blocks, char mode = '0') {
    blocks.insert(
        blocks.begin(),
        {"XSE1.QVOC", MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm")});
    return OpenReader(blocks);
}

// Every Save dialog the reader would open is recorded and declined.
void RecordSaves(TBB1 &w, QStringList &asked) {
    w.SetSaveAsker([&asked](const QString &suggested) {
        asked << suggested;
        return QString();
    });
}

bool Load(TBB1 &w, const QString &address, int timeoutMs = 15000) {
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
const QString kChineseText = QStringLiteral("中文页面：第一章 开始阅读");

} // namespace

class ReaderServeTest : public QObject {
    Q_OBJECT
  private slots:
    void pageTypes_data();
    void pageTypes();
    void pagesShowInsteadOfDownloading_data();
    void pagesShowInsteadOfDownloading();
    void downloadsStartInTheDownloadsFolder();
    void largePageIsInflatedAsItIsRead();
    void damageHalfwayEndsTheReply();
    void mediaRepliesSeekBothWays();
    void defaultCharsetFollowsTheLanguage();
    void pagesWithoutCharset_data();
    void pagesWithoutCharset();
};

void ReaderServeTest::pageTypes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("type");
    const QByteArray html = "<!DOCTYPE html>\n<html><body>saved page</body></html>";
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    QTest::newRow("php page saved from a site") << "page.php" << html << QByteArray("text/html");
    QTest::newRow("asp page") << "Page.ASP" << QByteArray("  <html>") << QByteArray("text/html");
    QTest::newRow("jsp page") << "a/page.jsp" << QByteArray("<p>x") << QByteArray("text/html");
    QTest::newRow("shtml page") << "page.shtml" << QByteArray("x") << QByteArray("text/html");
    QTest::newRow("php source") << "code.php" << QByteArray("<?php echo 1; ?>")
                                << QByteArray("text/plain");
    QTest::newRow("README") << "README" << QByteArray("Read me first.\n")
                            << QByteArray("text/plain");
    QTest::newRow(".htaccess") << ".htaccess" << QByteArray("Deny from all\n")
                               << QByteArray("text/plain");
    QTest::newRow("html without extension") << "chapter1" << html << QByteArray("text/html");
    QTest::newRow("picture without extension") << "cover" << png << QByteArray("image/png");
    QTest::newRow("binary without extension") << "blob" << QByteArray("\x01\x02\x03\x00\xff", 5)
                                              << QByteArray("application/octet-stream");
    QTest::newRow("text file with markup stays text")
        << "notes.txt" << html << QByteArray("text/plain");
    QTest::newRow("svg") << "a.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'/>")
                         << QByteArray("image/svg+xml");
    QTest::newRow("module script")
        << "m.mjs" << QByteArray("export const x=1;") << QByteArray("text/javascript");
    QTest::newRow("archive is a download")
        << "a.zip" << QByteArray("PK\x03\x04") << QByteArray("application/zip");
    QTest::newRow("csv is a download")
        << "t.csv" << QByteArray("a,b\n1,2\n") << QByteArray("text/csv");
    QTest::newRow("pdf") << "doc.pdf" << QByteArray("%PDF-1.4") << QByteArray("application/pdf");
}

void ReaderServeTest::pageTypes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, type);
    QCOMPARE(reader::PageMimeType(name, head, false), type);
}

void ReaderServeTest::pagesShowInsteadOfDownloading_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::newRow("page.php") << "page.php"
                              << "php page";
    QTest::newRow("page.asp") << "page.asp"
                              << "asp page";
    QTest::newRow("page.jsp") << "page.jsp"
                              << "jsp page";
    QTest::newRow("page.shtml") << "page.shtml"
                                << "shtml page";
    QTest::newRow("README") << "README"
                            << "Read me first.";
    QTest::newRow(".htaccess") << ".htaccess"
                               << "Deny from all";
    QTest::newRow("missing page without extension") << "nosuchpage"
                                                    << "";
    QTest::newRow("missing page with unknown extension") << "gone.xyz"
                                                         << "";
    QTest::newRow("folder path") << "docs/"
                                 << "";
    QTest::newRow("empty file without extension") << "EMPTY"
                                                  << "";
}

// Each opens in the view; none becomes a download (no Save dialog).
void ReaderServeTest::pagesShowInsteadOfDownloading() {
    QFETCH(QString, page);
    QFETCH(QString, text);
    TestReader b = OpenBook({{"index.htm", "<p>home</p>"},
                             {"page.php", "<html><body>php page</body></html>"},
                             {"page.asp", "<!DOCTYPE html><html><body>asp page</body></html>"},
                             {"page.jsp", "\n  <html><body>jsp page</body></html>"},
                             {"page.shtml", "<p>shtml page</p>"},
                             {"README", "Read me first."},
                             {".htaccess", "Deny from all"},
                             {"docs/a.htm", "<p>a</p>"},
                             {"empty", ""}});
    TBB1 &w = *b.window;
    QStringList asked;
    RecordSaves(w, asked);
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    QVERIFY(Load(w, w.baseAddress() + page));
    QTRY_COMPARE(BodyText(w).trimmed(), text);
    QCOMPARE(w.browser()->url().toString(), w.baseAddress() + page);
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
    QTRY_VERIFY(!RunJs(w.page(), "document.getElementById('zip') ? 'y' : ''").toString().isEmpty());
    RunJs(w.page(), QStringLiteral("document.getElementById('zip').click()"));
    QTRY_COMPARE(asked.size(), 1);
    QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (downloads.isEmpty())
        downloads = QDir::homePath();
    QCOMPARE(QFileInfo(asked.first()).absolutePath(), QDir(downloads).absolutePath());
    QCOMPARE(QFileInfo(asked.first()).fileName(), QStringLiteral("a.zip"));
}

// The device never holds more than the piece asked for (plus the look at the
// page's start), however large the page inflates; the view gets every byte.
void ReaderServeTest::largePageIsInflatedAsItIsRead() {
    const std::size_t size = std::size_t{16} << 20;
    Bytes page = "<html><body><pre id='p'>";
    page += Bytes(size, 'x');
    page += "</pre></body></html>";
    const Bytes payload = CompressBytes(page, 3);
    reader::BlockReply device(payload);
    QCOMPARE(device.Peek(reader::kSniffBytes), QByteArray::fromStdString(page.substr(0, 1024)));
    QVERIFY(device.isSequential());
    qint64 total = 0;
    char piece[65536];
    for (qint64 got; (got = device.read(piece, sizeof piece)) > 0;) {
        QVERIFY(got <= qint64(sizeof piece));
        QVERIFY(device.bytesAvailable() <= 2 * qint64(sizeof piece));
        total += got;
    }
    QCOMPARE(total, qint64(page.size()));
    QVERIFY(device.atEnd());

    TestReader b = OpenBook({{"index.htm", "<p>home</p>"}, {"big.htm", page}});
    TBB1 &w = *b.window;
    QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);
    QVERIFY(Load(w, w.baseAddress() + "big.htm", 120000));
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('p').textContent.length").toLongLong(),
                 qint64(size));
}

void ReaderServeTest::damageHalfwayEndsTheReply() {
    Bytes payload = CompressBytes(Bytes(200000, 'a') + "tail", 0); // stored: bytes as they are
    payload[payload.size() / 2] ^= 0x55; // damage in the middle; the start reads
    reader::BlockReply device(payload);
    QCOMPARE(device.Peek(16), QByteArray(16, 'a'));
    QByteArray all;
    char piece[4096];
    qint64 got = 0;
    while ((got = device.read(piece, sizeof piece)) > 0)
        all.append(piece, got);
    QCOMPARE(got, qint64(-1));
    QVERIFY(all.size() < 200004);
}

// Audio and video ask for ranges: the device knows its size and seeks
// forwards (inflating on) and backwards (inflating again from the start).
void ReaderServeTest::mediaRepliesSeekBothWays() {
    Bytes media;
    for (int i = 0; i < 100000; ++i)
        media += std::to_string(i) + ",";
    const Bytes payload = CompressBytes(media);
    reader::BlockReply device(payload);
    device.Peek(reader::kSniffBytes);
    device.MakeSeekable();
    QVERIFY(!device.isSequential());
    QCOMPARE(device.size(), qint64(media.size()));
    for (const qint64 at : {qint64(400000), qint64(10), qint64(media.size() - 5), qint64(0)}) {
        QVERIFY(device.seek(at));
        QCOMPARE(device.read(5), QByteArray::fromStdString(media.substr(std::size_t(at), 5)));
    }
    QVERIFY(!device.seek(qint64(media.size()) + 1));
    reader::BlockReply known(payload);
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
    QVERIFY(Load(w, w.baseAddress() + page.toUpper()));
    QCOMPARE(RunJs(w.page(), "document.getElementById('t').textContent").toString(), kChineseText);
}

QTEST_MAIN(ReaderServeTest)
#include "reader_serve_test.moc"
