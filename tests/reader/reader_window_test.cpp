// The reader window on real eBooks in a real web view (offscreen).
#include "reader_test_support.h"

#include "container/book_end.h"
#include "container/compression.h"
#include "container/data_flags.h"
#include "reader/FolderCaseInterceptor.h"
#include "reader/ReaderPage.h"
#include "reader/TBB1.h"
#include "reader/TTreeViewEx.h"
#include "reader/TeProtocol.h"
#include "reader/reader_scheme.h"
#include "tests/support/fixtures.h"
#include "treeview/toc_stream.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <filesystem>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::TBB1;
using ebook::reader::TTreeViewEx;

namespace {

// Puts the settings block, stored under the name XSE1.QVOC, ahead of every page block in the list.
// `blocks` is taken by value, so the caller gets a changed copy and its own list stays as it was.
// With no second argument the block goes in front of SampleSite().
BlockList WithSettings(const Bytes &settings, BlockList blocks = SampleSite()) {
    blocks.insert(blocks.begin(), {"XSE1.QVOC", settings});
    return blocks;
}

// Follows a link of the page with a real mouse click (the browser skips
// history entries of pages the user never touched) and waits for the new page.
bool Follow(TBB1 &w, const char *linkId) {
    // A mouse click only reaches a window that has been exposed, so a hidden window is shown
    // first. If it never becomes exposed, the follow fails.
    if (!w.isVisible()) {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w))
            return false;
    }
    // The script returns the centre of the link's bounding box in viewport coordinates. These are
    // used as widget coordinates without any scaling. Anything other than a two-element list, such
    // as when no element has that id, ends the follow as failed.
    const QVariantList box =
        RunJs(w.page(),
              QStringLiteral(
                  "(function(){ const r = document.getElementById('%1')"
                  ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
                  .arg(QLatin1String(linkId)))
            .toList();
    if (box.size() != 2)
        return false;
    // The spy is set up before the click, so no loadFinished signal from the click can be missed.
    QSignalSpy loaded(w.browser(), &QWebEngineView::loadFinished);
    // The click goes to the focus proxy, the child widget that takes the view's input, not to the
    // view itself.
    QWidget *target = w.browser()->focusProxy();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
    // A load still running from Back ends as aborted when the click takes over:
    // the click has worked once any load finishes well.
    QDeadlineTimer deadline(10000);
    // `seen` indexes the spy's records. Each pass checks only the new records for a true ok flag,
    // then waits for whatever time is left. The wait is at least 1 ms, so even with no time left,
    // wait() still runs once before the deadline check ends the loop. After 10 s with no
    // successful load the result is false.
    for (qsizetype seen = 0; !deadline.hasExpired();) {
        for (; seen < loaded.size(); ++seen)
            if (loaded.at(seen).first().toBool())
                return true;
        loaded.wait(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return false;
}

// Reads an element's textContent by id. When the element is absent the script yields null instead
// of throwing, so callers can retry with QTRY_COMPARE while a page is still loading.
QString Text(TBB1 &w, const char *id) {
    return RunJs(w.page(), QStringLiteral("document.getElementById('%1') ? "
                                          "document.getElementById('%1').textContent : null")
                               .arg(QLatin1String(id)))
        .toString();
}

// With EBOOK_GRAB_DIR set, saves a picture of the window for a person to look at.
void Grab(QWidget &w, const char *name) {
    // Does nothing unless the variable is set and non-empty. The picture is saved as
    // `<dir>/<name>.png`, and a failed save is ignored.
    const QString dir = qEnvironmentVariable("EBOOK_GRAB_DIR");
    if (!dir.isEmpty())
        w.grab().save(dir + '/' + QLatin1String(name) + ".png");
}

// Toolbar buttons are found by object name: number 3 gives "SpeedButton3". findChild returns null
// if there is no match, and callers dereference the result directly.
QToolButton *Button(TBB1 &w, int number) {
    return w.findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(number));
}

// Dark pixels in a picture of the widget: how much of its caption is drawn.
int Ink(QWidget *w) {
    // Every pixel whose grey value is below 128 counts, the widget's own background included. For
    // example, black (grey 0) counts and white (grey 255) does not, so the total only means
    // something when two grabs of the same kind of button are compared.
    const QImage image = w->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data fills the table of rows that the
// slot of the same name then runs once per row.
class ReaderWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void showsTheSite_data();
    void showsTheSite();
    void protocolAnswers_data();
    void protocolAnswers();
    void pageScriptRequests_data();
    void pageScriptRequests();
    void folderModeRedirectsOnlyInsideItsFolder();
    void foldedAddresses_data();
    void foldedAddresses();
    void startAndCloseMessages();
    void printPreviewShowsThePage_data();
    void printPreviewShowsThePage();
    void tocSelectionOpensPageAndKeepsFocus();
    void toolbarFollowsTheSettings_data();
    void toolbarFollowsTheSettings();
    void toolbarPicturesColoursAndLogo();
    void defaultPicturesForDoubleDensityScreens();
    void logoTargets_data();
    void logoTargets();
    void captionAsWideAsItsButtonShowsWhole();
    void linkedFilesOpenOrSave_data();
    void linkedFilesOpenOrSave();
    void tocNextAndBack();
    void tocMarksThePageShown();
    void tocPaneAndImages();
    void windowCaptionAndBorder_data();
    void windowCaptionAndBorder();
    void startPageArgumentWins();
    void badInputStillStarts_data();
    void badInputStillStarts();
    void realProgramLoadsAndQuits_data();
    void realProgramLoadsAndQuits();
    void realProgramEndsCleanlyOnSignal_data();
    void realProgramEndsCleanlyOnSignal();
    void shippedProgramReadsNoTestSwitch();
};

// '0' selects memory mode and '1' selects folder mode; the value is written into the settings at
// DataPos::FolderMode. linkedFilesOpenOrSave_data reuses these rows.
void ReaderWindowTest::showsTheSite_data() {
    QTest::addColumn<char>("mode");
    QTest::newRow("memory") << '0';
    QTest::newRow("folder") << '1';
}

// The same site looks the same in memory and folder mode.
void ReaderWindowTest::showsTheSite() {
    // One site is checked in both modes: the title, a colour set by a stylesheet, an attribute set
    // by a page script, and an image's natural width of 37. The same checks are then run on pages
    // reached by links.
    QFETCH(char, mode);
    TestReader r = OpenReader(
        WithSettings(MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm")));
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    // Any problem the window has collected fails the test, and the message lists the problems one
    // per line.
    QVERIFY2(w.problems().isEmpty(), qPrintable(w.problems().join('\n')));
    QCOMPARE(w.folderMode(), mode == '1');
    QCOMPARE(w.page()->title(), QStringLiteral("Home"));
    QCOMPARE(RunJs(w.page(), "getComputedStyle(document.getElementById('h')).color").toString(),
             QStringLiteral("rgb(255, 0, 0)"));
    QCOMPARE(RunJs(w.page(), "document.body.getAttribute('data-script')").toString(),
             QStringLiteral("ran"));
    // naturalWidth stays 0 until the picture has been fetched and decoded, so the check is retried
    // instead of read once.
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('pic').naturalWidth").toInt(), 37);
    Grab(w, mode == '0' ? "memory" : "folder");

    // The intro page loads a picture of its own. Going back through the browser's history must
    // return to the page titled Home.
    QVERIFY(Follow(w, "intro"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("Intro page"));
    QTRY_COMPARE(RunJs(w.page(), "document.getElementById('up').naturalWidth").toInt(), 37);
    w.browser()->back();
    QTRY_COMPARE(w.page()->title(), QStringLiteral("Home"));

    // A page with a non-ASCII name is reached by a real click. SpeedButton4Click must then bring
    // back the page titled Home, as the title check shows.
    QVERIFY(Follow(w, "cn"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("目录 page"));
    w.SpeedButton4Click();
    QTRY_COMPARE(w.page()->title(), QStringLiteral("Home"));
    QVERIFY(Follow(w, "sp"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("spaced"));
    w.SpeedButton4Click();
    QTRY_COMPARE(w.page()->title(), QStringLiteral("Home"));

    // The link with id "blank" is still shown in this window's single view.
    QVERIFY(Follow(w, "blank")); // the reader's one view shows it
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("Intro page"));
    w.SpeedButton4Click();
    QTRY_COMPARE(w.page()->title(), QStringLiteral("Home"));
    // The link with id "q" must open the page whose element "t" reads "word".
    QVERIFY(Follow(w, "q"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("word"));
}

// Each row gives an address, the MIME type the protocol must answer with, and the text the body
// must start with. An empty body in the table means the answer must be empty too.
void ReaderWindowTest::protocolAnswers_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("mime");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("folded name") << "ebook://book/Docs/INTRO.htm" << QByteArray("text/html")
                                 << QByteArray("<p>intro</p>");
    QTest::newRow("escaped chinese") << "ebook://book/%E7%9B%AE%E5%BD%95.htm"
                                     << QByteArray("text/html") << QByteArray("<p>cn</p>");
    QTest::newRow("plus and query")
        << "ebook://book/a%2Bb.js?v=2#x" << QByteArray("text/javascript") << QByteArray("var x;");
    QTest::newRow("missing block is empty")
        << "ebook://book/none.css" << QByteArray("text/css") << QByteArray();
    // The page that says the eBook is damaged, naming the page.
    QTest::newRow("damaged block names itself")
        << "ebook://book/bad.png" << QByteArray("text/html; charset=utf-8")
        << QByteArray("<!DOCTYPE html>");
}

// Block names are stored in lower case while the addresses use other cases, percent-escapes, a "+"
// and a query with a fragment. bad.png is appended with raw text instead of compressed data, so
// unpacking it fails. The check accepts a body only if it starts with the row's text and is empty
// exactly when that text is empty. For the missing-block row, the empty prefix always matches, and
// the emptiness test then demands an empty body.
void ReaderWindowTest::protocolAnswers() {
    QFETCH(QString, url);
    QFETCH(QByteArray, mime);
    QFETCH(QByteArray, body);
    Bytes image = AssembleEbook(
        FakeReaderProgram(),
        {{"docs/intro.htm", "<p>intro</p>"}, {"目录.htm", "<p>cn</p>"}, {"a+b.js", "var x;"}});
    AppendBlock(image, "bad.png", "not a zlib stream");
    const BlockIndex index(image);
    const reader::TeProtocol protocol(index);
    const reader::TeProtocol::Answer answer = protocol.Serve(QUrl(url));
    QCOMPARE(answer.mimeType, mime);
    QVERIFY2(answer.body.startsWith(body) && (body.isEmpty() == answer.body.isEmpty()),
             answer.body.constData());
    // For the damaged block, the error page must contain the block's own name.
    if (url.endsWith(QLatin1String("bad.png")))
        QVERIFY2(answer.body.contains("bad.png"), answer.body.constData());
}

// The last row uses a page name ending in .php, whose type comes from its content, not its
// extension.
void ReaderWindowTest::pageScriptRequests_data() {
    QTest::addColumn<char>("mode");
    QTest::addColumn<QString>("home");
    QTest::newRow("memory") << '0' << "index.htm";
    QTest::newRow("folder") << '1' << "index.htm";
    // Typed by its content: served on the folder site, with what it loads.
    QTest::newRow("folder, server page") << '1' << "index.php";
}

// A 3-second silent mono WAV file.
Bytes Wav() {
    // The file is 8000 samples per second for 3 s, giving 24000 one-byte samples. The value 128 is
    // the midpoint of unsigned 8-bit PCM, so the sound is silent.
    const std::uint32_t rate = 8000, samples = rate * 3;
    Bytes b = "RIFF";
    // Writes a 32-bit value in little-endian order. Byte i is v shifted right by 8·i, truncated to
    // a char.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
    };
    auto u16 = [&](std::uint16_t v) {
        b += char(v);
        b += char(v >> 8);
    };
    // The RIFF size counts everything after this field. For the data here that is 36 + 24000 =
    // 24036: 4 bytes for "WAVE", 24 for the fmt chunk with its header, 8 for the data header, then
    // the samples.
    u32(36 + samples);
    b += "WAVEfmt ";
    // The fmt chunk is 16 bytes long. It holds format 1 (PCM), 1 channel, 8000 samples/s, 8000
    // bytes/s (rate × 1 channel × 1 byte), block align 1 and 8 bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate);
    u16(1);
    u16(8);
    b += "data";
    u32(samples);
    b += Bytes(samples, char(128));
    return b;
}

// Pages' own scripts: XHR, fetch(), module scripts and media with seeking
// work in both modes.
void ReaderWindowTest::pageScriptRequests() {
    // The home page's scripts store each result in window.r. The site's file is named
    // data/info.txt but the scripts ask for data/Info.txt, so every request depends on the case of
    // the name being matched. A module import, a missing file and an audio seek cover the other
    // kinds of request.
    QFETCH(char, mode);
    QFETCH(QString, home);
    BlockList site = {
        {home.toStdString(),
         "<html><body><script type='module'>import {x} from './mod/a.js'; "
         "document.body.dataset.mod = x;</script>"
         "<script>"
         "window.r = {};"
         "const q = new XMLHttpRequest(); q.open('GET', 'data/Info.txt'); q.onload = () => r.xhr = "
         "q.status + ':' + q.responseText;"
         "q.onerror = () => r.xhr = 'error'; q.send();"
         "const m = new XMLHttpRequest(); m.open('GET', 'data/none.txt'); m.onload = () => "
         "r.missing = m.status + ':' + m.responseText.length;"
         "m.onerror = () => r.missing = 'error'; m.send();"
         "fetch('data/Info.txt').then(x => { r.fetchType = x.headers.get('Content-Type');"
         " return x.text(); }).then(t => r.fetch = t, e => r.fetch = 'refused');"
         "const a = new Audio('snd/a.wav'); a.preload = 'auto';"
         "a.onloadedmetadata = () => { r.duration = a.duration; a.currentTime = 2; };"
         "a.onseeked = () => r.seek = a.currentTime; a.onerror = () => r.seek = 'error';"
         "</script></body></html>"},
        {"data/info.txt", "information"},
        {"mod/a.js", "export const x = 'module';"},
        {"snd/a.wav", Wav()},
    };
    TestReader r = OpenReader(WithSettings(
        MakeSettings(MakeData({{DataPos::FolderMode, mode}}), home.toStdString()), site));
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    // String() turns an unset key into "undefined", so each QTRY below keeps polling until the
    // page's callback has stored a value.
    auto result = [&](const char *key) {
        return RunJs(w.page(), QStringLiteral("String(r.%1)").arg(key)).toString();
    };
    // Only the server-page row checks the scheme; it expects that page on the "ebookfolder" site.
    if (home.endsWith(QStringLiteral(".php")))
        QCOMPARE(w.browser()->url().scheme(), QStringLiteral("ebookfolder"));
    QTRY_COMPARE(result("xhr"), QStringLiteral("200:information"));
    QTRY_COMPARE(RunJs(w.page(), "document.body.dataset.mod").toString(), QStringLiteral("module"));
    // The duration is 24000 samples / 8000 per second = 3 seconds. The onloadedmetadata handler
    // sets currentTime to 2, which only works if the media can be fetched in ranges.
    QTRY_COMPARE(result("duration"), QStringLiteral("3"));
    QTRY_COMPARE(result("seek"), QStringLiteral("2"));
    QTRY_COMPARE(result("fetch"), QStringLiteral("information"));
    QTRY_COMPARE(result("fetchType"), QStringLiteral("text/plain"));
    // A missing block answers empty in memory mode; a missing file is an error.
    QTRY_COMPARE(result("missing"),
                 mode == '0' ? QStringLiteral("200:0") : QStringLiteral("error"));
}

// After the first page loads, the other pages must still be written out, under upper-case names.
// The settings block must not be written out.
void ReaderWindowTest::folderModeRedirectsOnlyInsideItsFolder() {
    TestReader r =
        OpenReader(WithSettings(MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm")));
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    const QString folder = w.tempFolder();
    // The folder path must be absolute and end with a slash, because file names are appended to it
    // directly below.
    QVERIFY(folder.startsWith('/') && folder.endsWith('/'));
    // The files the first page does not load follow it.
    QTRY_VERIFY(QFile::exists(folder + "DOCS/INTRO.HTM"));
    QTRY_VERIFY(QFile::exists(folder + "目录.HTM"));
    QVERIFY(!QFile::exists(folder + "XSE1.QVOC"));
    // Pages opened by name from outside (start argument, TOC) fold as well.
    w.NavigateToPage("docs/Intro.htm");
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("Intro page"));
    QCOMPARE(w.browser()->url().toLocalFile(), folder + "DOCS/INTRO.HTM");

    // For a folder like "/tmp/r/TMP/", the first parent_path only drops the empty name after the
    // final slash, giving "/tmp/r/TMP"; the second gives "/tmp/r". Destroying the window must
    // remove that whole folder.
    const std::filesystem::path root =
        std::filesystem::path(folder.toStdString()).parent_path().parent_path();
    r.window.reset();
    QVERIFY(!std::filesystem::exists(root));
}

// The rows are used against an interceptor for the folder /tmp/TMP1-2/. An address inside it has
// only its path folded to upper case; the query and fragment stay. A file outside it is blocked.
// The TMP1-22 row checks that the prefix match includes the final slash. The %2E%2E row checks
// that an escaped ".." cannot step out of the folder.
void ReaderWindowTest::foldedAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("folded"); // empty: left alone
    QTest::addColumn<bool>("blocked");   // a local file the pages may not have
    QTest::newRow("inside, mixed case") << "file:///tmp/TMP1-2/Docs/Intro.htm?a=b#c"
                                        << "file:///tmp/TMP1-2/DOCS/INTRO.HTM?a=b#c" << false;
    QTest::newRow("inside, non-ASCII") << "file:///tmp/TMP1-2/%E7%9B%AE%E5%BD%95.htm"
                                       << "file:///tmp/TMP1-2/%E7%9B%AE%E5%BD%95.HTM" << false;
    QTest::newRow("already folded") << "file:///tmp/TMP1-2/INDEX.HTM" << QString() << false;
    QTest::newRow("outside the folder") << "file:///home/user/notes.htm" << QString() << true;
    QTest::newRow("sibling folder with the same prefix")
        << "file:///tmp/TMP1-22/a.htm" << QString() << true;
    QTest::newRow("escaped step out of the folder")
        << "file:///tmp/TMP1-2/%2E%2E/x.htm" << QString() << true;
    QTest::newRow("web address") << "https://example.org/Page.htm" << QString() << false;
}

// Folded is only checked for addresses that are not blocked. An empty expected string means Folded
// must hand back an empty address.
void ReaderWindowTest::foldedAddresses() {
    QFETCH(QString, url);
    QFETCH(QString, folded);
    QFETCH(bool, blocked);
    const reader::FolderCaseInterceptor interceptor("/tmp/TMP1-2/", "file:///tmp/TMP1-2/");
    QCOMPARE(interceptor.Blocked(QUrl(url)), blocked);
    if (!blocked)
        QCOMPARE(interceptor.Folded(QUrl(url)).toString(QUrl::FullyEncoded), folded);
}

// The start message is shown, and must be closed, before the window
// appears; the close message comes when the window closes.
void ReaderWindowTest::startAndCloseMessages() {
    // In the [cEve] section, "line two" stands on its own line without "=". So the start message
    // is only "Welcome <b>reader</b>", as the expected list shows.
    const BlockList blocks =
        WithSettings(MakeSettings(MakeData(), "index.htm",
                                  "[cEve]\r\nstart=Welcome <b>reader</b>\r\nline "
                                  "two\r\nclose=Goodbye\r\n\r\n[cInfo]\r\ntitle=Book\r\n"));
    QStringList seen;
    bool windowVisibleDuringStart = true;
    // The timer keeps firing inside the nested event loop of each modal box. That lets it read and
    // accept boxes while OpenReader, alert() and close() are still blocked.
    QTimer poll; // closes each message box and notes what it said
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Texts are shown as written, never as markup.
        seen << box->windowTitle() + ":" + box->text() +
                    (box->textFormat() == Qt::PlainText ? "" : " (as markup)");
        // Every box carries the program's icon, the start message's too.
        if (box->windowIcon().pixmap(32, 32).toImage() !=
            QIcon(QStringLiteral(":/reader/ebook.png")).pixmap(32, 32).toImage())
            seen << QStringLiteral("(without the program's icon)");
        // The window's visibility is checked only while the first box, the start message, is open.
        // It is true if any top-level TBB1 is visible.
        if (seen.size() == 1) {
            const QWidgetList windows = QApplication::topLevelWidgets();
            windowVisibleDuringStart = std::any_of(windows.begin(), windows.end(), [](QWidget *w) {
                return qobject_cast<TBB1 *>(w) && w->isVisible();
            });
        }
        box->accept();
    });
    poll.start();
    // OpenReader only returns once the start box has been accepted, so exactly one entry has been
    // seen by then.
    TestReader r = OpenReader(blocks);
    QCOMPARE(seen, QStringList{"Book:Welcome <b>reader</b>"});
    QVERIFY(!windowVisibleDuringStart);
    r.window->show();
    QVERIFY(WaitLoaded(*r.window));
    // Message boxes of the page's scripts carry the eBook's title too.
    RunJs(r.window->page(), "alert('From <b>the</b> page')");
    // The page's alert is handled asynchronously, so the test waits for the timer to record the
    // second box.
    QTRY_COMPARE(seen.size(), 2);
    // close() shows the close message modally, so the timer has accepted it and recorded all three
    // boxes by the time close() returns.
    r.window->close();
    QCOMPARE(seen, (QStringList{"Book:Welcome <b>reader</b>", "Book:From <b>the</b> page",
                                "Book:Goodbye"}));
}

// The preview is opened either by the toolbar's print button or by the page calling
// window.print().
void ReaderWindowTest::printPreviewShowsThePage_data() {
    QTest::addColumn<bool>("byScript");
    QTest::newRow("Print button") << false;
    QTest::newRow("window.print() of the page") << true;
}

// The preview must lay out exactly one page, whichever way it was opened.
void ReaderWindowTest::printPreviewShowsThePage() {
    QFETCH(bool, byScript);
    TestReader r = OpenReader(WithSettings(MakeSettings(MakeData(), "index.htm")));
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    w.show();
    int pages = -1;
    QTimer poll; // waits for the preview's pages, then closes it
    poll.setInterval(50);
    QElapsedTimer waited;
    waited.start();
    // Once the preview reports pages, the count is kept and the dialog is rejected. After 20 s it
    // is rejected even without pages, so a preview that never fills cannot block the test forever.
    connect(&poll, &QTimer::timeout, [&] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        auto *widget = preview ? preview->findChild<QPrintPreviewWidget *>() : nullptr;
        if (widget && widget->pageCount() > 0)
            pages = widget->pageCount();
        if (preview && (pages > 0 || waited.elapsed() > 20000))
            preview->reject();
    });
    poll.start();
    if (byScript) {
        // setTimeout lets this runJavaScript call return before the modal dialog opens; QTRY then
        // waits for the timer to record the count.
        w.page()->runJavaScript(QStringLiteral("setTimeout(() => window.print(), 0)"));
        QTRY_COMPARE_WITH_TIMEOUT(pages, 1, 20000);
    } else {
        // The count is checked at once after the click, which relies on the click returning only
        // after the modal preview has been closed.
        w.SpeedButton7Click();
        QCOMPARE(pages, 1);
    }
}

// The settings enable the contents pane and its automatic opening. The test waits for the window
// to be active, because focus is only tracked in an active window.
void ReaderWindowTest::tocSelectionOpensPageAndKeepsFocus() {
    BlockList blocks = WithSettings(
        MakeSettings(MakeData(), "index.htm", "[PFiles]\r\nUseTOC=1\r\nUseTOCauto=1\r\n\r\n"));
    blocks.push_back({"XTOC.QVOC", Toc({{"One", "docs/intro.htm"}, {"Two", "目录.htm"}}, {})});
    TestReader r = OpenReader(blocks);
    TBB1 &w = *r.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(WaitLoaded(w));
    // After the first page the view has the focus, not the tree.
    QTRY_VERIFY(w.browser()->focusProxy()->hasFocus() || w.browser()->hasFocus());
    // Choosing the second top-level entry must open its page, and the focus must stay in the tree.
    w.tocTree()->setCurrentItem(w.tocTree()->topLevelItem(1));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("目录 page"));
    QTRY_VERIFY(w.tocTree()->hasFocus());
    Grab(w, "toc pane");
}

// Buttons are listed by object number in the order they appear on screen, not in numeric order.
// Each x position is a multiple of the width plus 1: at 48 wide the steps are 0, 49, 98, …, and at
// 60 wide they are 0, 61, 122, …. The "hidden toolbar" row expects no buttons and a hidden panel.
void ReaderWindowTest::toolbarFollowsTheSettings_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("buttons"); // object numbers in left-to-right order
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<bool>("bottom");
    QTest::newRow("all shown, 48 wide")
        << QByteArray(MakeData().c_str()) << 48 << QList<int>{1, 2, 5, 3, 4, 12, 6, 7, 8, 9}
        << QList<int>{0, 49, 98, 147, 196, 245, 294, 343, 392, 441} << false;
    QTest::newRow("only exit") << QByteArray(MakeData({{0, '0'},
                                                       {1, '0'},
                                                       {2, '0'},
                                                       {3, '0'},
                                                       {4, '0'},
                                                       {5, '0'},
                                                       {6, '0'},
                                                       {7, '0'},
                                                       {9, '0'}})
                                                 .c_str())
                               << 30 << QList<int>{9} << QList<int>{0} << false;
    QTest::newRow("bottom, 60 wide")
        << QByteArray(MakeData({{DataPos::ToolbarPosition, '1'}, {2, '0'}}).c_str()) << 60
        << QList<int>{1, 2, 5, 4, 12, 6, 7, 8, 9}
        << QList<int>{0, 61, 122, 183, 244, 305, 366, 427, 488} << true;
    QTest::newRow("hidden toolbar") << QByteArray(MakeData({{DataPos::HideToolbar, '1'}}).c_str())
                                    << 48 << QList<int>{} << QList<int>{} << false;
}

void ReaderWindowTest::toolbarFollowsTheSettings() {
    QFETCH(QByteArray, data);
    QFETCH(int, width);
    QFETCH(QList<int>, buttons);
    QFETCH(QList<int>, xs);
    QFETCH(bool, bottom);
    // Captions are given for BL1 and BL10. The checks below expect BL10's caption on
    // SpeedButton12, so the BL numbers are not the same as the object numbers.
    const std::string more = "[cTool]\r\nbuttonwidth=" + std::to_string(width) +
                             "\r\nbuttonheight=40\r\nBL1=Back\r\nBL10=Contents\r\n\r\n";
    TestReader r = OpenReader(WithSettings(MakeSettings(data.toStdString(), "index.htm", more)));
    TBB1 &w = *r.window;
    w.show();
    // Panel1 is dereferenced without a check. It is visible exactly when the row expects at least
    // one button.
    QWidget *panel = w.findChild<QWidget *>("Panel1");
    QCOMPARE(panel->isVisible(), !buttons.isEmpty());
    QList<int> shown;
    QList<int> shownX;
    // Only these ten object numbers are searched. Each must exist, since Button's result is
    // dereferenced.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        QToolButton *b = Button(w, n);
        if (b->isVisible())
            shown << n;
    }
    // Sorting the visible buttons by x turns the found set into left-to-right order, so it can be
    // compared with the row.
    std::sort(shown.begin(), shown.end(),
              [&](int a, int b) { return Button(w, a)->x() < Button(w, b)->x(); });
    for (int n : shown) {
        shownX << Button(w, n)->x();
        // Every visible button must sit at y = 1 and have the configured width with a height of
        // 40.
        QCOMPARE(Button(w, n)->y(), 1);
        QCOMPARE(Button(w, n)->size(), QSize(width, 40));
    }
    QCOMPARE(shown, buttons);
    QCOMPARE(shownX, xs);
    Grab(w, QTest::currentDataTag());
    if (!buttons.isEmpty()) {
        // With 40-pixel buttons the panel must be 46 high. Whether it sits below Splitter1 must
        // match the row's "bottom" column.
        QCOMPARE(panel->height(), 46);
        QCOMPARE(panel->y() > w.findChild<QWidget *>("Splitter1")->y(), bottom);
        QCOMPARE(Button(w, 1)->text(), QStringLiteral("Back"));
        QCOMPARE(Button(w, 12)->text(), QStringLiteral("Contents"));
        // BL2 is not in the settings, so button 2 must have an empty caption.
        QCOMPARE(Button(w, 2)->text(), QString()); // absent key: empty caption
    }
}

// Each default picture of the toolbar, the contents and the logo comes drawn
// at twice its size too, which QIcon and QPixmap take on a screen of device
// pixel ratio 2 (QT_SCALE_FACTOR=2) instead of blowing up the small one.
void ReaderWindowTest::defaultPicturesForDoubleDensityScreens() {
    // Each PNG in the :/reader resources without "@" in its name must have an "@2x" partner
    // exactly twice as wide and twice as high. For example, a 16×16 picture needs a 32×32 partner.
    const QStringList pictures = QDir(QStringLiteral(":/reader")).entryList({"*.png"});
    int pairs = 0;
    for (const QString &name : pictures) {
        if (name.contains(QLatin1Char('@')))
            continue;
        const QImage single(QStringLiteral(":/reader/") + name);
        const QImage twice(QStringLiteral(":/reader/") +
                           QString(name).replace(QLatin1String(".png"), QLatin1String("@2x.png")));
        QVERIFY2(!twice.isNull(), qPrintable(name));
        QCOMPARE(twice.size(), single.size() * 2);
        ++pairs;
    }
    // The count makes a picture that was removed, and so never looked at, fail the test too.
    QCOMPARE(pairs, 15); // ten buttons, three tree images, logo, window icon
}

void ReaderWindowTest::toolbarPicturesColoursAndLogo() {
    // The expected panel colour (0xFF, 0x80, 0x00) shows the low byte of $000080FF being read as
    // red and the next byte as green. The name clBlue must give (0, 0, 255).
    BlockList blocks = WithSettings(MakeSettings(
        MakeData({{DataPos::Logo, '1'}}), "index.htm",
        "[cTool]\r\nbgColor=$000080FF\r\ntxColor=clBlue\r\nlogoURL=https://example.org/\r\n"
        "BL1=后退\r\nBL2=下一步\r\nBL3=重新加载\r\nBL9=退出\r\n\r\n"));
    // B2 is a 20×18 bitmap, so button 2's icon takes that size. B3 is not a bitmap, so button 3
    // keeps its 16×16 default and a problem is reported.
    blocks.push_back({"B2.QVOC", BmpPicture(20, 18)});
    blocks.push_back({"B3.QVOC", "GIF89a not a bitmap"});
    blocks.push_back({"LOGO.QVOC", BmpPicture(70, 30)});
    blocks.push_back({"ICON.QVOC", BmpPicture(32, 32)});
    TestReader r = OpenReader(blocks);
    TBB1 &w = *r.window;
    std::string opened;
    // The opener is replaced, so clicking the logo only records the target instead of opening it.
    w.SetOpener([&](const std::string &target) { opened = target; });
    w.resize(800, 400);
    w.show();
    // The icon the compiler carried replaces the program's own.
    QCOMPARE(w.windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::yellow));
    QCOMPARE(Button(w, 2)->iconSize(), QSize(20, 18));
    QCOMPARE(Button(w, 3)->iconSize(), QSize(16, 16)); // default kept
    QVERIFY(w.problems().join('\n').contains("按钮图片 B3.QVOC 不是位图"));
    QWidget *panel = w.findChild<QWidget *>("Panel1");
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x00));
    QCOMPARE(Button(w, 1)->palette().color(QPalette::ButtonText), QColor(0, 0, 255));
    auto *logo = w.findChild<QLabel *>("Image1");
    QCOMPARE(logo->width(), 70);
    // QRect::right() is x + width - 1, so this puts the logo flush against the panel's right edge.
    QCOMPARE(logo->geometry().right(), panel->width() - 1);
    Grab(w, "toolbar");
    QTest::mouseClick(logo, Qt::LeftButton);
    QCOMPARE(opened, std::string("https://example.org/"));
}

void ReaderWindowTest::logoTargets_data() {
    QTest::addColumn<QString>("logoURL");
    // "<p>" is replaced below with the test program's own folder before the comparison.
    QTest::addColumn<QString>("opened"); // "<p>" stands for the program's folder
    QTest::newRow("web address as it stands") << "https://example.org/a b"
                                              << "https://example.org/a b";
    // A backslash path is turned into a slash path under the program's folder, with the space
    // kept. For example, "docs\Read Me.txt" becomes "<folder>/docs/Read Me.txt".
    QTest::newRow("relative to the program, not the current folder") << "docs\\Read Me.txt"
                                                                     << "<p>/docs/Read Me.txt";
    QTest::newRow("absolute path") << "/usr/share/doc"
                                   << "/usr/share/doc";
}

void ReaderWindowTest::logoTargets() {
    QFETCH(QString, logoURL);
    QFETCH(QString, opened);
    TestReader r = OpenReader(WithSettings(MakeSettings(
        MakeData(), "index.htm", "[cTool]\r\nlogoURL=" + logoURL.toStdString() + "\r\n")));
    std::string target;
    r.window->SetOpener([&](const std::string &t) { target = t; });
    // Image1Click is called directly, so the window never has to be shown. replace() changes
    // `opened` in place before the comparison.
    r.window->Image1Click();
    QCOMPARE(QString::fromStdString(target),
             opened.replace("<p>", QCoreApplication::applicationDirPath()));
}

// Three readers are open at once. The first only measures the caption's advance in the button's
// font. The second has buttons exactly that wide, and the third has buttons 40 pixels wider, where
// the caption surely fits.
void ReaderWindowTest::captionAsWideAsItsButtonShowsWhole() {
    const QString caption = QStringLiteral("重新加载");
    auto open = [&](int width) {
        return OpenReader(
            WithSettings(MakeSettings(MakeData(), "index.htm",
                                      "[cTool]\r\nbuttonwidth=" + std::to_string(width) +
                                          "\r\nBL3=" + caption.toStdString() + "\r\n\r\n")));
    };
    TestReader measure = open(48);
    const int advance = Button(*measure.window, 3)->fontMetrics().horizontalAdvance(caption);
    TestReader exact = open(advance);
    TestReader wide = open(advance + 40);
    const int shown = Ink(Button(*exact.window, 3));
    const int whole = Ink(Button(*wide.window, 3));
    // An elided caption ("重…载") loses half its ink.
    QVERIFY2(std::abs(shown - whole) * 10 <= whole,
             qPrintable(QStringLiteral("%1 of %2 dark pixels").arg(shown).arg(whole)));
}

// The same memory and folder rows as showsTheSite.
void ReaderWindowTest::linkedFilesOpenOrSave_data() {
    showsTheSite_data();
}

// A PDF opens in the view; a file the view cannot show is saved where the
// reader chooses, with the bytes of its block.
void ReaderWindowTest::linkedFilesOpenOrSave() {
    // The archive's bytes start with the ZIP signature. The PDF is a small file with a single
    // page. In folder mode the PDF's address is in upper case, so its name is compared without
    // regard to case.
    QFETCH(char, mode);
    const Bytes archive = "PK\x03\x04 archive bytes";
    const BlockList site = {
        {"index.htm", "<html><body><a id='pdf' href='doc.pdf'>pdf</a> "
                      "<a id='zip' href='Files/Archive.zip'>zip</a></body></html>"},
        {"doc.pdf", "%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                    "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\n"
                    "trailer<</Root 1 0 R>>\n%%EOF\n"},
        {"files/archive.zip", archive}};
    TestReader r = OpenReader(
        WithSettings(MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm"), site));
    TBB1 &w = *r.window;
    TempFolder temp;
    const QString target = QString::fromStdString((temp / "saved.zip").string());
    QStringList asked;
    // The save asker records the suggested name and returns a file in a temporary folder, so no
    // dialog is shown.
    w.SetSaveAsker([&](const QString &suggested) {
        asked << suggested;
        return target;
    });
    QVERIFY(WaitLoaded(w));
    const QUrl home = w.browser()->url();

    // Opening the PDF must not ask where to save anything.
    QVERIFY(Follow(w, "pdf"));
    QVERIFY(w.browser()->url().path().endsWith(QStringLiteral("doc.pdf"), Qt::CaseInsensitive));
    QVERIFY(asked.isEmpty());

    // The home page is loaded again, and the zip link is clicked only once its text is there.
    w.browser()->load(home);
    QTRY_COMPARE(w.browser()->url(), home);
    QTRY_VERIFY(!Text(w, "zip").isEmpty());
    RunJs(w.page(), QStringLiteral("document.getElementById('zip').click()"));
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(QFileInfo(asked.first()).fileName().toLower(), QStringLiteral("archive.zip"));
    // The saved file is written asynchronously, so its size is polled before its bytes are
    // compared with the block.
    QTRY_COMPARE(QFileInfo(target).size(), qint64(archive.size()));
    QCOMPARE(ReadFile(temp / "saved.zip"), archive);
}

// The contents follow navigation: the entry of the page shown is marked,
// whatever way the page was reached, and marking opens nothing.
void ReaderWindowTest::tocMarksThePageShown() {
    // The contents hold Home and Intro at the top level and Spaced under the first entry. The
    // selection must follow the page shown whether it was reached by a link or by loading an
    // address.
    BlockList blocks = WithSettings(
        MakeSettings(MakeData(), "index.htm", "[PFiles]\r\nUseTOC=1\r\nUseTOCauto=1\r\n\r\n"));
    blocks.push_back({"XTOC.QVOC", Toc({{"Home", "index.htm"}, {"Intro", "docs/intro.htm"}},
                                       {{"Spaced", "my page.htm"}})});
    TestReader r = OpenReader(blocks);
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    // Gives the text of the first selected entry, or an empty string when nothing is selected.
    auto selected = [&] {
        const auto items = w.tocTree()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    };
    QTRY_COMPARE(selected(), QStringLiteral("Home"));
    RunJs(w.page(), QStringLiteral("document.getElementById('intro').click()"));
    QTRY_COMPARE(selected(), QStringLiteral("Intro"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("Intro page"));
    // The address uses upper case and an escaped space, yet it must still be matched to the entry
    // "my page.htm".
    w.browser()->load(QUrl(w.baseAddress() + "MY%20PAGE.HTM"));
    QTRY_COMPARE(selected(), QStringLiteral("Spaced"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("spaced"));
    // Home, Intro and the spaced page make three history entries. Marking an entry must not add a
    // load of its own.
    QVERIFY(w.browser()->history()->count() == 3);
}

// The page name " docs/intro.htm " has spaces around it that must be trimmed. The empty page of
// "Two" makes it a heading with no page. The children "One.a" and "One.b" come from Toc's second
// list.
void ReaderWindowTest::tocNextAndBack() {
    BlockList blocks = WithSettings(MakeSettings(MakeData({{DataPos::NavOrder, '1'}}), "index.htm",
                                                 "[PFiles]\r\nUseTOC=1\r\n\r\n"));
    blocks.push_back({"XTOC.QVOC", Toc({{"One", " docs/intro.htm "}, {"Two", ""}},
                                       {{"One.a", "目录.htm"}, {"One.b", "my page.htm"}})});
    TestReader r = OpenReader(blocks);
    TBB1 &w = *r.window;
    QVERIFY(WaitLoaded(w));
    w.show();
    w.SpeedButton12Click();
    TTreeViewEx *tree = w.tocTree();
    // The flattened order has four entries: One, One.a, One.b, Two.
    QCOMPARE(tree->Order().size(), std::size_t(4));
    auto selected = [&] {
        return tree->selectedItems().isEmpty() ? QString() : tree->selectedItems().first()->text(0);
    };

    // Forward: One, One.a, One.b, Two, cleared, One again.
    const QStringList forward = {"One", "One.a", "One.b", "Two", "", "One"};
    // Next walks the order, clears the selection after the last entry, and then wraps around to
    // the first.
    for (const QString &expected : forward) {
        w.SpeedButton2Click();
        QCOMPARE(selected(), expected);
    }
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("Intro page")); // trimmed page name
    // Back from One clears; pressed again selects the first entry.
    w.SpeedButton1Click();
    QCOMPARE(selected(), QString());
    w.SpeedButton1Click();
    QCOMPARE(selected(), QStringLiteral("One"));
    w.SpeedButton2Click();
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("目录 page"));
    w.SpeedButton2Click();
    w.SpeedButton2Click(); // Two: a heading, the page stays
    QCOMPARE(selected(), QStringLiteral("Two"));
    // The 300 ms wait gives time for a load from the heading to start, so the check below can show
    // that the spaced page stays.
    QTest::qWait(300);
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("spaced"));
    w.SpeedButton1Click();
    QCOMPARE(selected(), QStringLiteral("One.b"));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("spaced"));
    Grab(w, "toc");
}

// With UseTOC=0 but UseTOCauto=1 the pane opens with no entries. SpeedButton6 swaps it for the
// search pane, and SpeedButton11 closes whichever side pane is open.
void ReaderWindowTest::tocPaneAndImages() {
    BlockList blocks = WithSettings(
        MakeSettings(MakeData(), "index.htm", "[PFiles]\r\nUseTOC=0\r\nUseTOCauto=1\r\n\r\n"));
    blocks.push_back({"XTOC.QVOC", Toc({{"One", "docs/intro.htm"}}, {{"One.a", "目录.htm"}})});
    TestReader r = OpenReader(blocks);
    TBB1 &w = *r.window;
    w.show();
    // UseTOCauto without UseTOC: the pane opens, empty.
    QVERIFY(w.tocPanel()->isVisible());
    QVERIFY(!w.searchPanel()->isVisible());
    QCOMPARE(w.tocTree()->topLevelItemCount(), 0);
    w.SpeedButton6Click();
    QVERIFY(w.searchPanel()->isVisible() && !w.tocPanel()->isVisible());
    QCoreApplication::processEvents(); // lays the pane out
    Grab(w, "search pane");
    w.findChild<QToolButton *>("SpeedButton11")->click(); // closes whatever is open
    QVERIFY(!w.sidePane()->isVisible());
    QVERIFY(w.findChild<QObject *>("ImagesVST2") != nullptr);

    // A tree loaded on its own checks the images: a closed entry with children shows ClosedBook,
    // the same entry expanded shows OpenBook, and an entry without children shows Page.
    TTreeViewEx tree;
    TocTree toc = LoadTocStream(Toc({{"One", "a.htm"}}, {{"One.a", "b.htm"}}));
    tree.LoadTree(toc);
    QTreeWidgetItem *top = tree.topLevelItem(0);
    QCOMPARE(TTreeViewEx::ImageIndexOf(top), int(TTreeViewEx::ClosedBook));
    top->setExpanded(true);
    QCOMPARE(TTreeViewEx::ImageIndexOf(top), int(TTreeViewEx::OpenBook));
    QCOMPARE(TTreeViewEx::ImageIndexOf(top->child(0)), int(TTreeViewEx::Page));
}

void ReaderWindowTest::windowCaptionAndBorder_data() {
    QTest::addColumn<QByteArray>("info");
    // The five characters of each row replace DATA positions 28 to 32. An empty info row leaves
    // the default caption. A title made only of spaces leaves the design caption.
    QTest::addColumn<QByteArray>("window"); // DATA positions 28..32
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("frameless");
    QTest::addColumn<bool>("tool");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<bool>("minBox");
    QTest::newRow("default title, sizeable")
        << QByteArray() << QByteArray("20111") << "QUIRVO eBook" << false << false << false << true;
    QTest::newRow("blank title keeps design caption")
        << QByteArray("title=   ") << QByteArray("10011") << "电子书" << false << false << true
        << false;
    QTest::newRow("no border") << QByteArray("title=Book") << QByteArray("00000") << "Book" << true
                               << false << false << false;
    QTest::newRow("fixed tool window") << QByteArray("title=Book") << QByteArray("30000") << "Book"
                                       << false << true << true << false;
}

void ReaderWindowTest::windowCaptionAndBorder() {
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, window);
    QFETCH(QString, caption);
    QFETCH(bool, frameless);
    QFETCH(bool, tool);
    QFETCH(bool, fixed);
    QFETCH(bool, minBox);
    std::string data = MakeData();
    // replace(28, 5, …) overwrites exactly five characters starting at position 28, so DATA keeps
    // its length.
    data.replace(28, 5, window.toStdString());
    const std::string more =
        "[cEve]\r\nwidth=500\r\nheight=300\r\n\r\n[cInfo]\r\n" + info.toStdString() + "\r\n";
    TestReader r = OpenReader(WithSettings(MakeSettings(data, "index.htm", more)));
    TBB1 &w = *r.window;
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(w.size(), QSize(500, 300));
    const Qt::WindowFlags flags = w.windowFlags();
    QCOMPARE(flags.testFlag(Qt::FramelessWindowHint), frameless);
    // Qt::Tool shares bits with other window types. testFlag(Qt::Tool) would also be true for
    // Qt::SplashScreen, so the whole masked type is compared instead.
    QCOMPARE((flags & Qt::WindowType_Mask) == Qt::Tool, tool);
    // A fixed window is one whose minimum and maximum sizes are the same.
    QCOMPARE(w.minimumSize() == w.maximumSize(), fixed);
    QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minBox);
}

// The first argument takes the program name's place. The second names a page that must replace the
// home page from the settings.
void ReaderWindowTest::startPageArgumentWins() {
    TestReader r = OpenReader(WithSettings(MakeSettings(MakeData(), "index.htm")),
                              {"ebook", "docs/intro.htm"});
    TBB1 &w = *r.window;
    QCOMPARE(w.startAddress(), QStringLiteral("ebook://book/docs/intro.htm"));
    QVERIFY(WaitLoaded(w));
    QTRY_COMPARE(Text(w, "t"), QStringLiteral("Intro page"));
}

// `kind` selects how the switch below builds the eBook, so the rows are not in order of kind.
// `problem` must appear among the reported problems; empty means none may be reported.
// `startAddress` is a prefix the start address must have; empty means there is no start address at
// all.
void ReaderWindowTest::badInputStillStarts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("startAddress");
    QTest::newRow("bare reader") << 0 << "本电子书没有设置数据块 (XSE1.QVOC)" << QString();
    QTest::newRow("short DATA") << 1 << QString() << "ebook://book/index.htm";
    QTest::newRow("damaged TOC stream") << 2 << "目录 (XTOC.QVOC) 已损坏"
                                        << "ebook://book/index.htm";
    QTest::newRow("damaged settings block") << 3 << "无法解压数据块 XSE1.QVOC" << QString();
    QTest::newRow("settings block inflating past its cap")
        << 7 << "无法解压数据块 XSE1.QVOC：数据解压后过大" << QString();
    QTest::newRow("colour text not a colour") << 5 << "工具栏颜色无效："
                                              << "ebook://book/index.htm";
    QTest::newRow("folder mode, damaged page block") << 6 << "无法写出电子书的文件："
                                                     << "file:///";
    QTest::newRow("folder mode, a file where a folder must go")
        << 8 << "无法写出电子书的文件：DATA/PAGE.HTM: cannot create folder "
        << "file:///";
    QTest::newRow("logo not a bitmap") << 4 << "标志数据块 LOGO.QVOC 不是位图"
                                       << "ebook://book/index.htm";
}

void ReaderWindowTest::badInputStillStarts() {
    QFETCH(int, kind);
    QFETCH(QString, problem);
    QFETCH(QString, startAddress);
    // Kind 0 takes the default branch and keeps the reader program with no blocks added.
    Bytes image = FakeReaderProgram();
    const std::string toc = "[PFiles]\r\nUseTOC=1\r\n\r\n";
    switch (kind) {
    case 1:
        // The DATA string here is only four characters long, yet the reader must start with no
        // problems.
        image = AssembleEbook(image, WithSettings(MakeSettings("1101", "index.htm", toc),
                                                  {{"index.htm", "<p id='t'>home</p>"}}));
        break;
    case 2:
        image = AssembleEbook(image,
                              WithSettings(MakeSettings(MakeData(), "index.htm", toc),
                                           {{"XTOC.QVOC", Bytes("\x05\0\0\0\xff\xff\xff\x7f", 8)},
                                            {"index.htm", "<p id='t'>home</p>"}}));
        break;
    case 3:
        // Kind 3 appends a settings block that is not compressed data.
        AppendBlock(image, "XSE1.QVOC", "garbage");
        image += BookEndBlock(image.size()); // the book is whole, its settings damaged
        break;
    case 4:
        image = AssembleEbook(
            image, WithSettings(MakeSettings(MakeData({{DataPos::Logo, '1'}}), "index.htm"),
                                {{"LOGO.QVOC", "<svg/>"}, {"index.htm", "<p id='t'>home</p>"}}));
        break;
    case 5:
        image = AssembleEbook(image, WithSettings(MakeSettings(MakeData(), "index.htm",
                                                               "[cTool]\r\nbgColor=notacolour\r\n"),
                                                  {{"index.htm", "<p id='t'>home</p>"}}));
        break;
    // In folder mode the file "data" is written as DATA. DATA/page.htm then needs a folder with
    // that same name, which cannot be created. The expected problem names DATA/PAGE.HTM.
    case 8: // the home page comes after the block that cannot be written
        image = AssembleEbook(
            image, WithSettings(MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm"),
                                {{"data", "file"},
                                 {"DATA/page.htm", "page"},
                                 {"index.htm", "<p id='t'>home</p>"}}));
        break;
    case 7: // 17 MiB of zeros in 17 KiB
        // 17 << 20 is 17,825,792 zero bytes. They compress to a tiny block whose unpacked size
        // goes past the cap, and the expected problem says so.
        AppendBlock(image, "XSE1.QVOC", CompressBytes(Bytes((std::size_t{17} << 20), '\0'), 3));
        image += BookEndBlock(image.size());
        break;
    case 6:
        image = AssembleEbook(
            image, WithSettings(MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm"),
                                {{"index.htm", "<p id='t'>home</p>"}}));
        // The damaged block is added after the home page's block, so INDEX.HTM has already been
        // written out by the time it fails.
        AppendBlock(image, "bad.htm", "garbage");
        break;
    default:
        break;
    }
    const BlockIndex index(image);
    // The window is built straight from the index with only a program name as argument, not
    // through OpenReader.
    TBB1 w(index, {"ebook"});
    w.show();
    // Problems found while the contents are read may arrive after the window is shown, so they are
    // polled for up to 20 s.
    if (problem.isEmpty())
        QVERIFY2(w.problems().isEmpty(), qPrintable(w.problems().join('\n')));
    else // the contents are read while the first page loads
        QTRY_VERIFY2_WITH_TIMEOUT(w.problems().join('\n').contains(problem),
                                  qPrintable(w.problems().join('\n')), 20000);
    if (startAddress.isEmpty())
        QCOMPARE(w.startAddress(), QString());
    else
        QVERIFY2(w.startAddress().startsWith(startAddress), qPrintable(w.startAddress()));
    if (kind == 6) // the pages extracted before the damaged one are there
        QVERIFY(QFile::exists(w.tempFolder() + "INDEX.HTM"));
    // Even with bad input, the first page must finish loading.
    QTRY_VERIFY(w.firstPageLoaded());
    if (!startAddress.isEmpty())
        QTRY_COMPARE(Text(w, "t"), QStringLiteral("home"));
    if (!problem.isEmpty()) {
        QTRY_VERIFY(w.findChild<QWidget *>("ProblemBox") != nullptr);
        if (kind == 8)
            Grab(*w.findChild<QWidget *>("ProblemBox"), "problems");
        // Without a start address, the page shown must state the problem itself.
        if (startAddress.isEmpty()) // nothing to open: the page says why
            QTRY_VERIFY(RunJs(w.page(), "document.body.textContent").toString().contains(problem));
    }
}

void ReaderWindowTest::realProgramLoadsAndQuits_data() {
    QTest::addColumn<char>("mode");
    // The border style is written into DATA position 28.
    QTest::addColumn<char>("border"); // DATA position 28
    QTest::newRow("memory") << '0' << '2';
    QTest::newRow("folder") << '1' << '2';
    QTest::newRow("folder, tool window") << '1' << '3';
}

// The built program with blocks appended is an eBook: it opens its home
// page, closes cleanly (whatever its border) and leaves nothing in the
// temporary folder.
void ReaderWindowTest::realProgramLoadsAndQuits() {
    // The test build of the reader is run with blocks appended, as a separate process.
    // EBOOK_TEST_QUIT_AFTER_LOAD makes it quit after loading and print "loaded" followed by the
    // address. TMPDIR points at a fresh folder that must be empty afterwards.
    QFETCH(char, mode);
    QFETCH(char, border);
    TempFolder temp;
    const Bytes program = ReadFile(EBOOK_READER_TEST_PROGRAM);
    QVERIFY(!program.empty());
    const auto book = temp / "book";
    WriteFile(
        book,
        AssembleEbook(program, WithSettings(MakeSettings(MakeData({{DataPos::FolderMode, mode},
                                                                   {DataPos::BorderStyle, border}}),
                                                         "docs/intro.htm"))));
    // owner_all replaces the file's permissions with read, write and run for the owner only, so
    // the written file can be started.
    std::filesystem::permissions(book, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(temp / "tmp");

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("EBOOK_TEST_QUIT_AFTER_LOAD", "1");
    env.insert("TMPDIR", QString::fromStdString((temp / "tmp").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(temp.path().string()));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(book.string()), {});
    QVERIFY(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(out.startsWith("loaded "), qPrintable(out));
    // Memory mode ends on the ebook: address. Folder mode ends on the local path with the name
    // folded to upper case.
    QVERIFY2(
        out.trimmed().endsWith(mode == '0' ? "ebook://book/docs/intro.htm" : "/DOCS/INTRO.HTM"),
        qPrintable(out));
    QVERIFY(std::filesystem::is_empty(temp / "tmp"));
}

void ReaderWindowTest::realProgramEndsCleanlyOnSignal_data() {
    QTest::addColumn<QByteArray>("more");    // settings beyond DATA and home
    QTest::addColumn<bool>("waitForFolder"); // signal once the pages are out
    QTest::addColumn<int>("files");          // more pages than the one shown
    QTest::newRow("plain") << QByteArray() << true << 0;
    QTest::newRow("close message and last page")
        << QByteArray("[cEve]\r\nbookmark=1\r\nclose=Goodbye\r\n") << true << 0;
    QTest::newRow("start message showing")
        << QByteArray("[cEve]\r\nstart=Welcome\r\n") << false << 0;
    // Writing them out takes far longer than the wait allowed below.
    QTest::newRow("during a long extraction") << QByteArray() << true << 60000;
}

// A logout or a kill (SIGTERM) ends the program at once: no close message
// waits for an answer, no last page is stored, the temporary folder goes.
void ReaderWindowTest::realProgramEndsCleanlyOnSignal() {
    // This runs the shipped program, which has no test switch. The "files" column adds that many
    // extra pages named many/<n>.htm, so that folder mode is still writing pages when the signal
    // arrives.
    QFETCH(QByteArray, more);
    QFETCH(bool, waitForFolder);
    QFETCH(int, files);
    TempFolder temp;
    const auto book = temp / "book";
    BlockList blocks = WithSettings(
        MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "docs/intro.htm", more.toStdString()));
    for (int i = 0; i < files; ++i)
        blocks.emplace_back("many/" + std::to_string(i) + ".htm", "<p>" + std::to_string(i));
    WriteFile(book, AssembleEbook(ReadFile(EBOOK_READER_PROGRAM), blocks));
    std::filesystem::permissions(book, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(temp / "tmp");

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TMPDIR", QString::fromStdString((temp / "tmp").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(temp.path().string()));
    // Settings go under a config folder inside the temporary folder. That folder must not exist at
    // the end, which shows nothing, such as the last page, was stored.
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((temp / "config").string()));
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(book.string()), {});
    QVERIFY(process.waitForStarted());
    // Waiting until the temporary folder is non-empty means the pages have started being written.
    // The start-message row instead waits a fixed 2 s, because its box holds the program before
    // that point.
    if (waitForFolder)
        QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::is_empty(temp / "tmp"), 30000);
    else
        QTest::qWait(2000);
    QElapsedTimer ending;
    ending.start();
    // On Unix, terminate() sends SIGTERM. The program must then exit normally with code 0 within 5
    // s, and leave its temporary folder empty.
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QVERIFY2(ending.elapsed() < 5000, qPrintable(QString::number(ending.elapsed())));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(std::filesystem::is_empty(temp / "tmp"));
    QVERIFY(!std::filesystem::exists(temp / "config"));
}

// The shipped reader carries no test switch.
void ReaderWindowTest::shippedProgramReadsNoTestSwitch() {
    // The shipped program must not contain the "EBOOK_TEST_" prefix anywhere. Finding it in the
    // test build shows that this search can detect the prefix.
    const Bytes program = ReadFile(EBOOK_READER_PROGRAM);
    QVERIFY(!program.empty());
    QCOMPARE(program.find("EBOOK_TEST_"), std::string::npos);
    QVERIFY(ReadFile(EBOOK_READER_TEST_PROGRAM).find("EBOOK_TEST_") != std::string::npos);
}

int main(int argc, char *argv[]) {
    // Both the scheme registration and the shared-contexts attribute come before the QApplication
    // is constructed, since Qt only honours them at that point.
    ebook::reader::RegisterReaderScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReaderWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reader_window_test.moc"
