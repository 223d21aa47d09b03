// Web content never drives the reader: documents from outside the eBook run
// no command link, book pages read only their own book, and folder-mode
// pages still reach the web. "The web" is a loopback HTTP server.
#include "loopback_server.h"
#include "reader_test_support.h"

#include "container/data_flags.h"
#include "reader/CommandLinks.h"
#include "reader/ReaderFeatures.h"
#include "reader/ReaderPage.h"
#include "reader/TBB1.h"
#include "reader/core/last_page.h"
#include "reader/reader_scheme.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::CommandLinks;
using ebook::reader::TBB1;

namespace {

// Each book page carries one command link, so a test can click a command from inside the book:
// 'find' on the home page and 'toc' on page2.
const char kIndex[] = "<html><body><p id='t'>index</p>"
                      "<a id='find' href='#DO#FIND#'>find</a></body></html>";
const char kPage2[] = "<html><body><p id='t'>two</p>"
                      "<a id='toc' href='#DO#TOC1#'>toc</a></body></html>";

// Returns a reader on a shown 800x600 window whose first page has loaded, or nullptr after 20 s;
// callers check the result with QVERIFY.
std::unique_ptr<TestReader> Open(bool folderMode, BlockList extra = {},
                                 const std::string &moreSettings = "") {
    BlockList blocks = {{"index.htm", kIndex}, {"page2.htm", kPage2}};
    blocks.insert(blocks.end(), extra.begin(), extra.end());
    // The settings block goes first, followed by the two book pages and then `extra`. Its DATA
    // differs from the default only at the folder-mode position.
    blocks.insert(
        blocks.begin(),
        {"XSE1.QVOC", MakeSettings(MakeData({{DataPos::FolderMode, folderMode ? '1' : '0'}}),
                                   "index.htm", moreSettings)});
    // Kept on the heap because RecordOpened binds the opener to this object's address, which must
    // not change afterwards.
    auto r = std::make_unique<TestReader>(OpenReader(blocks));
    RecordOpened(*r);
    r->window->resize(800, 600);
    r->window->show();
    if (!QTest::qWaitFor([&] { return r->window->firstPageLoaded(); }, 20000))
        return nullptr;
    return r;
}

// The last page is kept for this book.
const char kBookmarkOn[] = "[cEve]\r\nbookmark=1\r\n\r\n[cInfo]\r\ntitle=Book\r\nenumber=1\r\n\r\n";

// A data row for a case in one page mode, named "case, memory" or "case, folder".
QTestData &NewModeRow(const char *name, bool folder) {
    // For example, ("form", true) names the row "form, folder". The returned row already holds the
    // folderMode column, and callers stream the remaining columns after it.
    const QString mode = folder ? QStringLiteral("folder") : QStringLiteral("memory");
    return QTest::newRow(QStringLiteral("%1, %2").arg(QLatin1String(name), mode).toUtf8())
           << folder;
}

// This object emits commandRun, which the tests count with QSignalSpy to see whether a command
// ran.
CommandLinks *Links(TBB1 &w) {
    return w.features()->commandLinks();
}

// Adds an iframe showing `src` to the page shown now.
void AddFrame(TBB1 &w, const QByteArray &src) {
    // The trailing "1" gives the script a plain number as its result. `src` is placed inside
    // single quotes in the script.
    RunJs(w.page(), QStringLiteral("var f = document.createElement('iframe'); f.src = '%1';"
                                   "document.body.appendChild(f); 1")
                        .arg(QString::fromUtf8(src)));
}

} // namespace

// Each case runs in both memory mode and folder mode and checks what web content can trigger in
// the reader. Command runs are counted through CommandLinks::commandRun, and the desktop opener is
// recorded through TestReader::opened.
class ReaderWebSafetyTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void remoteDocumentsRunNoCommand_data();
    void remoteDocumentsRunNoCommand();
    void bookPagesStillRunCommands_data();
    void bookPagesStillRunCommands();
    void bookPagesReadOnlyTheirBook_data();
    void bookPagesReadOnlyTheirBook();
    void folderPagesReachTheWeb();
    void storedAddressOfARemotePageRunsNoCommand_data();
    void storedAddressOfARemotePageRunsNoCommand();
    void storedCommandAddressRunsNot_data();
    void storedCommandAddressRunsNot();

  private:
    // A fresh folder for each test row, which also holds the reader's configuration.
    std::unique_ptr<TempFolder> temp_;
};

void ReaderWebSafetyTest::init() {
    temp_ = std::make_unique<TempFolder>();
    // Points the configuration location into the fresh folder, so a last page stored in one row
    // cannot reach another row. Both runs within one row share it.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((temp_->path() / "config").string()));
}

void ReaderWebSafetyTest::remoteDocumentsRunNoCommand_data() {
    // How the remote document asks: "how" is served as /how; "CMD" stands
    // for a command address inside the book.
    QTest::addColumn<bool>("folderMode");
    // "REDIRECT" is not sent as a body: it selects a 302 answer whose Location is the command.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("mainFrame"); // the book page goes to the remote page itself
    const struct {
        const char *name;
        const char *body;
        bool mainFrame;
    } rows[] = {
        {"remote frame goes to a command", "<script>location.href = 'CMD';</script>", false},
        {"remote frame sends the top to a command", "<script>top.location.href = 'CMD';</script>",
         false},
        {"remote frame sends the top to a command fragment",
         "<script>top.location.href = 'BASEindex.htm#DO#OPEN#evil';</script>", false},
        {"link in a remote frame",
         "<a id='a' target='_top' href='CMD'>x</a><script>document.getElementById('a').click()"
         "</script>",
         false},
        {"302 to a command, in a frame", "REDIRECT", false},
        {"302 to a command, whole page", "REDIRECT", true},
        {"meta refresh", "<meta http-equiv='refresh' content='0;url=CMD'>", false},
        {"meta refresh, whole page", "<meta http-equiv='refresh' content='0;url=CMD'>", true},
        {"form",
         "<form action='CMD'><input name='a' value='b'></form>"
         "<script>document.forms[0].submit()</script>",
         false},
        {"window.open", "<script>window.open('CMD')</script>", false},
        {"remote frame drives a book frame's fragment",
         "<iframe src='BASEindex.htm'></iframe><script>setTimeout(function () {"
         "frames[0].location.href = 'BASEindex.htm#DO#OPEN#evil'; }, 400)</script>",
         false},
    };
    // Eleven cases in each of the two modes, 22 rows in all.
    for (bool folder : {false, true})
        for (const auto &row : rows)
            NewModeRow(row.name, folder) << QByteArray(row.body) << row.mainFrame;
}

void ReaderWebSafetyTest::remoteDocumentsRunNoCommand() {
    QFETCH(bool, folderMode);
    QFETCH(QByteArray, body);
    QFETCH(bool, mainFrame);
    LoopbackServer web;
    auto r = Open(folderMode);
    QVERIFY(r);
    TBB1 &w = *r->window;
    const QByteArray base = w.baseAddress().toUtf8();
    // A command address inside the book; the tests expect a book page going here to run OPEN.
    const QByteArray command = base + "page2.htm#DO#OPEN#evil";
    LoopbackServer::Answer answer;
    if (body == "REDIRECT") {
        answer.status = 302;
        answer.location = command;
    } else {
        // CMD is replaced before BASE, so the second replace only touches rows that name BASE
        // themselves.
        answer.body = body.replace("CMD", command).replace("BASE", base);
    }
    web.Serve("/how", answer);
    web.Serve("/done", {200, "text/plain", "ok", {}});
    QSignalSpy run(Links(w), &CommandLinks::commandRun);
    // mainFrame rows send the whole book view to the remote page; the other rows load it into an
    // iframe of the book page.
    if (mainFrame)
        RunJs(w.page(),
              QStringLiteral("location.href = '%1/how'; 1").arg(QString::fromUtf8(web.origin())));
    else
        AddFrame(w, web.origin() + "/how");
    // First waits until the remote document has been fetched, then gives it one more second to
    // redirect, refresh, submit or run its script before the checks.
    QTRY_VERIFY_WITH_TIMEOUT(web.WasRequested("/how"), 10000);
    QTest::qWait(1000);
    QCOMPARE(run.count(), 0);
    QVERIFY(r->opened.empty());
    // The window must stay open in addition to running no command and opening nothing.
    QVERIFY(w.isVisible());
}

// This is the counterpart of the remote cases: the same kinds of paths started by book pages must
// still run exactly one command.
void ReaderWebSafetyTest::bookPagesStillRunCommands_data() {
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QString>("script");
    const struct {
        const char *name;
        const char *script;
    } rows[] = {
        {"script goes to a command on another page", "location.href = 'page2.htm#DO#FIND#'; 1"},
        {"script changes the fragment", "location.hash = '#DO#FIND#'; 1"},
        {"link in a book frame",
         "var f = document.createElement('iframe'); f.src = 'page2.htm';"
         "f.onload = function () { f.contentDocument.getElementById('toc').click(); };"
         "document.body.appendChild(f); 1"},
        {"click beside a frame from elsewhere",
         "var f = document.createElement('iframe'); f.src = 'http://127.0.0.1:1/';"
         "document.body.appendChild(f); setTimeout(function () {"
         "document.getElementById('find').click(); }, 500); 1"},
        {"form of a book page",
         "var f = document.createElement('form'); f.action = 'page2.htm#DO#FIND#';"
         "document.body.appendChild(f); f.submit(); 1"},
    };
    // Five cases in each mode, 10 rows.
    for (bool folder : {false, true})
        for (const auto &row : rows)
            NewModeRow(row.name, folder) << QString::fromLatin1(row.script);
}

void ReaderWebSafetyTest::bookPagesStillRunCommands() {
    QFETCH(bool, folderMode);
    QFETCH(QString, script);
    auto r = Open(folderMode);
    QVERIFY(r);
    TBB1 &w = *r->window;
    QSignalSpy run(Links(w), &CommandLinks::commandRun);
    RunJs(w.page(), script);
    // Exactly one run: the count must reach 1 within 10 s, and QTRY_COMPARE fails if it moves past
    // 1.
    QTRY_COMPARE_WITH_TIMEOUT(run.count(), 1, 10000);
    // The test expects the side pane to be visible after the command has run.
    QVERIFY(w.sidePane()->isVisible());
}

void ReaderWebSafetyTest::bookPagesReadOnlyTheirBook_data() {
    QTest::addColumn<bool>("folderMode");
    // "folder site" checks a page whose name ends in .php, so the checks do not hold only for the
    // home page.
    QTest::addColumn<QString>("page"); // the book page the checks run in; empty: home
    QTest::newRow("memory") << false << "";
    QTest::newRow("folder") << true << "";
    QTest::newRow("folder site") << true << "site.php";
}

void ReaderWebSafetyTest::bookPagesReadOnlyTheirBook() {
    QFETCH(bool, folderMode);
    QFETCH(QString, page);
    // These files lie in the temp folder, outside the book's blocks; they are the local files a
    // book page must not read.
    WriteFile(*temp_ / "secret.txt", "secret");
    WriteFile(*temp_ / "secret.htm", "<html><body><p id='t'>secret</p></body></html>");
    WriteFile(*temp_ / "secret.png", PictureFile(7, 5, "PNG", Qt::red));
    const BlockList own = {{"own.txt", "own"}, {"site.php", "<html><body>site</body></html>"}};
    // own.txt is a block of the book itself, so reading it has to succeed where reading secret.txt
    // fails.
    auto r = Open(folderMode, own);
    QVERIFY(r);
    TBB1 &w = *r->window;
    // Waits until site.php is shown before running the checks in it.
    if (!page.isEmpty()) {
        w.NavigateToPage(page);
        QTRY_COMPARE(RunJs(w.page(), QStringLiteral("document.body.textContent")).toString(),
                     QStringLiteral("site"));
    }
    const QString secret =
        QUrl::fromLocalFile(QString::fromStdString(temp_->path().string())).toString() +
        QStringLiteral("/secret");
    // XMLHttpRequest and fetch of a local file fail; of the book's own file, work.
    const QString readBoth = QStringLiteral(
        "window.got = []; var ask = function (u) { try { var x = new XMLHttpRequest();"
        "x.open('GET', u, false); x.send(); return x.status + ':' + x.responseText; }"
        "catch (e) { return 'refused'; } };"
        "window.got.push(ask('%1.txt'), ask('own.txt'));"
        "fetch('%1.txt').then(function (a) { return a.text(); })"
        ".then(function (t) { window.got.push('fetch:' + t); },"
        "function () { window.got.push('fetch refused'); }); 1");
    // The two XMLHttpRequest calls are synchronous, but fetch settles later, so window.got reaches
    // three entries only after the promise resolves.
    RunJs(w.page(), readBoth.arg(secret));
    QTRY_COMPARE(RunJs(w.page(), QStringLiteral("window.got.length")).toInt(), 3);
    const QStringList got = RunJs(w.page(), QStringLiteral("window.got")).toStringList();
    // The joined entries are printed on failure to show what each read returned.
    QVERIFY2(!got.join(' ').contains(QStringLiteral("secret")), qPrintable(got.join(' ')));
    // got[1] holds the result for own.txt and must end in ":own", for example "200:own".
    QVERIFY2(got[1].endsWith(QStringLiteral(":own")), qPrintable(got[1]));
    // A picture or a frame from a local file shows nothing.
    RunJs(w.page(), QStringLiteral("window.pic = new Image(); pic.src = '%1.png';"
                                   "window.f = document.createElement('iframe'); f.src = '%1.htm';"
                                   "document.body.appendChild(f); 1")
                        .arg(secret));
    // There is no load event to wait for when a load is refused, so the test waits a fixed second.
    QTest::qWait(1000);
    // naturalWidth stays 0 for a picture that never loaded.
    QCOMPARE(RunJs(w.page(), QStringLiteral("pic.naturalWidth")).toInt(), 0);
    const QString inFrame =
        RunJs(w.page(), QStringLiteral("(function () { try { return f.contentDocument.body"
                                       ".textContent; } catch (e) { return 'unreadable'; } })()"))
            .toString();
    // A frame whose document cannot be read returns 'unreadable', which also passes.
    QVERIFY2(!inFrame.contains(QStringLiteral("secret")), qPrintable(inFrame));
    // window.open of a local file, or a link to one, is refused: the book
    // page stays.
    const QUrl before = w.browser()->url();
    RunJs(w.page(), QStringLiteral("window.open('%1.htm'); 1").arg(secret));
    RunJs(w.page(), QStringLiteral("location.href = '%1.htm'; 1").arg(secret));
    QTest::qWait(1000);
    // Neither window.open nor the location change may move the book view away from `before`.
    QCOMPARE(w.browser()->url(), before);
    // Windows that never name an address leave nothing behind, also when a
    // page opens them in a loop.
    RunJs(w.page(), QStringLiteral("for (var i = 0; i < 2; ++i) window.open(''); 1"));
    // Checked right after the loop: no QWebEnginePage child remains for the two empty windows.
    QCOMPARE(w.page()->findChildren<QWebEnginePage *>().size(), 0);
    QTest::qWait(500);
    QCOMPARE(w.browser()->url(), before);
    // In contrast, window.open of a book page is followed, and the test expects the book view
    // itself to move to page2.htm.
    RunJs(w.page(), QStringLiteral("window.open('page2.htm'); 1"));
    QTRY_VERIFY(
        w.browser()->url().toString().endsWith(QStringLiteral("page2.htm"), Qt::CaseInsensitive));
}

// Checks in both modes that a book page can still load a picture and a script from the web.
void ReaderWebSafetyTest::folderPagesReachTheWeb() {
    LoopbackServer web;
    const Bytes picture = PictureFile(9, 4, "PNG", Qt::blue);
    const QByteArray png(picture.data(), static_cast<qsizetype>(picture.size()));
    web.Serve("/pic.png", {200, "image/png", png, {}});
    web.Serve("/app.js", {200, "text/javascript", "document.body.dataset.web = 'ran';", {}});
    // Served without CORS headers, so a cross-origin read has to fail.
    web.Serve("/private", {200, "text/plain", "intranet", {}});
    const QByteArray page = "<html><body><img id='pic' src='" + web.origin() +
                            "/pic.png'><script src='" + web.origin() +
                            "/app.js'></script>"
                            "</body></html>";
    for (bool folderMode : {false, true}) {
        // Each pass opens its own reader on the same page.
        auto r = Open(folderMode, {{"web.htm", Bytes(page.constData(), std::size_t(page.size()))}});
        QVERIFY(r);
        TBB1 &w = *r->window;
        w.NavigateToPage(QStringLiteral("web.htm"));
        QTRY_COMPARE(RunJs(w.page(), QStringLiteral("document.body && document.body.dataset.web"))
                         .toString(),
                     QStringLiteral("ran"));
        // 9 is the width of the picture served at /pic.png, so this value shows that it came from
        // the web.
        QTRY_COMPARE(
            RunJs(w.page(), QStringLiteral("document.getElementById('pic').naturalWidth")).toInt(),
            9);
        // Reading a web page's content stays under the web's own rules (CORS),
        // as for any web page: a site that does not allow it is not read.
        const QString read =
            RunJs(w.page(), QStringLiteral("(function () { try { var x = new XMLHttpRequest();"
                                           "x.open('GET', '%1/private', false); x.send();"
                                           "return x.status + ':' + x.responseText; }"
                                           "catch (e) { return 'refused'; } })()")
                                .arg(QString::fromUtf8(web.origin())))
                .toString();
        // Either a refused request or a failed status passes, as long as the text "intranet" never
        // reaches the page.
        QVERIFY2(!read.contains(QStringLiteral("intranet")), qPrintable(read));
    }
}

void ReaderWebSafetyTest::storedAddressOfARemotePageRunsNoCommand_data() {
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QByteArray>("script");
    const struct {
        const char *name;
        const char *script;
    } rows[] = {
        {"replaceState with escaped hashes",
         "history.replaceState(null, '', '#x%23DO%23OPEN%23MARK.BAT')"},
        {"hash with escaped hashes", "location.hash = 'x%23DO%23OPEN%23MARK.BAT'"},
        {"escaped letter", "history.replaceState(null, '', '#%44O#OPEN#MARK.BAT')"},
        {"lower-case command", "history.replaceState(null, '', '#DO#open#MARK.BAT')"},
        {"exit", "history.replaceState(null, '', '#x%23DO%23EXIT%23')"},
    };
    // Five cases in each mode, 10 rows.
    for (bool folder : {false, true})
        for (const auto &row : rows)
            NewModeRow(row.name, folder) << QByteArray(row.script);
}

// A page from elsewhere, reached from the book, sets its address to a
// command; the reader stores that address at close. The next plain start
// runs no command from it.
void ReaderWebSafetyTest::storedAddressOfARemotePageRunsNoCommand() {
    QFETCH(bool, folderMode);
    QFETCH(QByteArray, script);
    LoopbackServer web;
    // The script sets document.title only after it has rewritten the address, so the title marks
    // that the rewrite happened.
    web.Serve("/remote",
              {200,
               "text/html",
               "<html><body><script>" + script + "; document.title = 'set';</script></body></html>",
               {}});
    {
        // kBookmarkOn makes the reader keep the last page, so closing this window stores the
        // remote page's rewritten address in the configuration of this row.
        auto r = Open(folderMode, {}, kBookmarkOn);
        QVERIFY(r);
        TBB1 &w = *r->window;
        QSignalSpy run(Links(w), &CommandLinks::commandRun);
        RunJs(
            w.page(),
            QStringLiteral("location.href = '%1/remote'; 1").arg(QString::fromUtf8(web.origin())));
        QTRY_COMPARE_WITH_TIMEOUT(w.page()->title(), QStringLiteral("set"), 10000);
        // Gives the address change time to settle before close stores it.
        QTest::qWait(300);
        w.close();
        QCOMPARE(run.count(), 0);
        QVERIFY(r->opened.empty());
    }
    // The second start reads what the first run stored.
    auto r = Open(folderMode, {}, kBookmarkOn);
    QVERIFY(r);
    TBB1 &w = *r->window;
    QSignalSpy run(Links(w), &CommandLinks::commandRun);
    // A fixed wait, because this test passes only if no command run happens at all.
    QTest::qWait(1000);
    QCOMPARE(run.count(), 0);
    QVERIFY2(r->opened.empty(), r->opened.empty() ? "" : r->opened.front().c_str());
    QVERIFY(w.isVisible());
    // "DO" in the shown address would mean the stored command text reached the view.
    QVERIFY2(!w.browser()->url().toString().contains(QStringLiteral("DO")),
             qPrintable(w.browser()->url().toString()));
}

void ReaderWebSafetyTest::storedCommandAddressRunsNot_data() {
    QTest::addColumn<bool>("folderMode");
    QTest::addColumn<QString>("stored"); // BASE: this run's base address
    const struct {
        const char *name;
        const char *stored;
    } rows[] = {
        {"book page with a command", "BASEindex.htm#DO#OPEN#MARK.BAT"},
        {"book page with escaped hashes", "BASEindex.htm#x%23DO%23OPEN%23MARK.BAT"},
        {"web page with a command", "http://127.0.0.1:1/#%44O#open#MARK.BAT"},
        {"local file", "file:///tmp/MARK.BAT"},
    };
    // Four cases in each mode, 8 rows.
    for (bool folder : {false, true})
        for (const auto &row : rows)
            NewModeRow(row.name, folder) << QString::fromLatin1(row.stored);
}

// Whatever another program wrote into the store: no command at start, and
// the home page instead of anything but this book's pages and the web.
void ReaderWebSafetyTest::storedCommandAddressRunsNot() {
    QFETCH(bool, folderMode);
    QFETCH(QString, stored);
    QString base;
    {
        // A first run supplies this run's base address for the BASE rows.
        auto r = Open(folderMode, {}, kBookmarkOn);
        QVERIFY(r);
        base = r->window->baseAddress();
        r->window->close();
    }
    // The book's pages of the run before (in folder mode, its deleted folder).
    stored.replace(QStringLiteral("BASE"), base);
    // The key ("Book", "1") matches title=Book and enumber=1 in kBookmarkOn, so the next start
    // reads this value.
    QVERIFY(reader::LastPage("Book", "1").Store(stored.toStdString()));
    auto r = Open(folderMode, {}, kBookmarkOn);
    QVERIFY(r);
    TBB1 &w = *r->window;
    QTest::qWait(1000);
    QVERIFY2(r->opened.empty(), r->opened.empty() ? "" : r->opened.front().c_str());
    QVERIFY(w.isVisible());
    // The home page from the settings ("index.htm" under the base address), whatever the stored
    // value was.
    QCOMPARE(w.startAddress(), w.baseAddress() + QStringLiteral("index.htm"));
}

int main(int argc, char *argv[]) {
    // Runs before the QApplication is created, which is when Qt WebEngine takes custom URL scheme
    // registrations.
    ebook::reader::RegisterReaderScheme();
    // Qt WebEngine requires this attribute to be set before the application object is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReaderWebSafetyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reader_web_safety_test.moc"
