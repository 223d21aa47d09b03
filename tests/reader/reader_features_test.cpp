// The reader's features on real eBooks in a real web view (offscreen):
// command links, the Ctrl key guard, both searches, the last page, the about
// box and the splash screen.
#include "reader_test_support.h"

#include "container/block_buffer.h"
#include "container/data_flags.h"
#include "reader/CommandLinks.h"
#include "reader/FindBar.h"
#include "reader/ReaderFeatures.h"
#include "reader/ReaderPage.h"
#include "reader/SearchPane.h"
#include "reader/TBB1.h"
#include "reader/TSplashScreen.h"
#include "reader/TTreeViewEx.h"
#include "reader/reader_scheme.h"
#include "tests/support/fixtures.h"
#include "treeview/toc_stream.h"
#include "ui-shared/TBB2.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineHistory>
#include <QWebEngineView>

#include <filesystem>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::CommandLinks;
using ebook::reader::LinkCommand;
using ebook::reader::TBB1;

namespace {

std::unique_ptr<TestReader> Open(BlockList blocks, const Bytes &settings) {
    blocks.insert(blocks.begin(), {"XSE1.QVOC", settings});
    auto r = std::make_unique<TestReader>(OpenReader(blocks));
    RecordOpened(*r);
    r->window->resize(800, 600);
    r->window->show();
    return r;
}

CommandLinks *Links(TBB1 &w) {
    return w.features()->commandLinks();
}
reader::SearchPane *Pane(TBB1 &w) {
    return w.features()->searchPane();
}

// Runs `action` and closes the modal box it opens, returning the box's text.
QString CloseModal(const std::function<void()> &action) {
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                text = box->text() + (box->textFormat() == Qt::PlainText ? "" : " (as markup)");
            modal->close();
        }
    });
    poll.start(50);
    action();
    (void)QTest::qWaitFor([&] { return !text.isEmpty(); }, 5000);
    return text;
}

const char kCommandPage[] =
    "<html><head><title>Commands</title></head><body>"
    "<a id='show' href='#DO#SHOW#Hello%20world'>show</a>"
    "<a id='quotes' href='#DO#SHOW#Say \"hi\" &lt;b&gt;now'>quotes</a>"
    "<a id='find' href='#DO#FIND#'>find</a>"
    "<a id='toc' href='#DO#toc1#'>toc</a>"
    "<a id='exit' href='page2.htm#DO#EXIT#'>exit</a>"
    "<a id='open' href='#DO#OPEN#$DRV$%5Cdocs%5Cmanual.pdf'>open</a>"
    "<a id='openwin' href='#DO#open#$win$\\system\\x.txt'>open win</a>"
    "<a id='web' href='#DO#OPEN#http://example.org/a%20b'>web</a>"
    "<a id='unknown' href='#DO#HELP#'>unknown</a>"
    "<a id='short' href='#DO#FI'>short</a>"
    "<a id='ordinary' href='#do#SHOW#x'>ordinary</a>"
    "<a id='next' href='page2.htm'>next</a>"
    "<span id='inner'><a href='#DO#FIND#'><b id='bold'>nested</b></a></span>"
    "</body></html>";

BlockList CommandSite() {
    return {{"index.htm", kCommandPage},
            {"page2.htm", "<html><body><p id='t'>two</p></body></html>"}};
}

QString Url(TBB1 &w) {
    return w.browser()->url().toString();
}

// Clicks an element of the page with the mouse, as a user does.
bool UserClick(TBB1 &w, const char *id) {
    const QVariantList centre =
        RunJs(w.page(), QStringLiteral("(function (r) { return [r.left + r.width / 2, r.top + "
                                       "r.height / 2]; })(document.getElementById('%1')"
                                       ".getBoundingClientRect())")
                            .arg(QLatin1String(id)))
            .toList();
    QWidget *target = w.browser()->focusProxy();
    if (centre.size() != 2 || !target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    return true;
}

} // namespace

class ReaderFeaturesTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void commandLinks_data();
    void commandLinks();
    void commandLinksInFolderMode();
    void openTargets_data();
    void openTargets();
    void scriptDrivenAndNavigationCommands();
    void commandsRefusedOutsideTheEbook();
    void backAndForwardFollowHistory();
    void ctrlKeysNeverReachThePage();
    void contentsPaneOfABookWithoutContents();
    void contextMenuOffersNoPageSource();
    void searchPaneTexts();
    void allPagesSearch();
    void searchResultsShowTitleNameAndSnippet();
    void searchErrorShowsCountSoFar();
    void closingDuringSearchEndsIt();
    void findBarSearchesThePage();
    void lastPageAcrossTwoRuns_data();
    void lastPageAcrossTwoRuns();
    void aboutBoxFromSettings();
    void splashScreen_data();
    void splashScreen();
    void noSplashWithoutDurationBlock();

  private:
    std::filesystem::path config_;
    std::unique_ptr<TempFolder> temp_;
};

void ReaderFeaturesTest::init() {
    temp_ = std::make_unique<TempFolder>();
    config_ = temp_->path() / "config";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.string()));
}

void ReaderFeaturesTest::commandLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("command"); // LinkCommand, or -1 for an ordinary link
    QTest::addColumn<QString>("message");
    QTest::newRow("show") << "show" << int(LinkCommand::Show) << "HELLO WORLD";
    QTest::newRow("show, as written") << "quotes" << int(LinkCommand::Show) << "SAY \"HI\" <B>NOW";
    QTest::newRow("find, fragment only") << "find" << int(LinkCommand::Find) << "";
    QTest::newRow("lower-case toc") << "toc" << int(LinkCommand::Toc) << "";
    QTest::newRow("exit on another page") << "exit" << int(LinkCommand::Exit) << "";
    QTest::newRow("unknown") << "unknown" << int(LinkCommand::Unknown) << "";
    QTest::newRow("short") << "short" << int(LinkCommand::Unknown) << "";
    QTest::newRow("inside the link") << "bold" << int(LinkCommand::Find) << "";
    QTest::newRow("#do# is ordinary") << "ordinary" << -1 << "";
}

void ReaderFeaturesTest::commandLinks() {
    QFETCH(QString, link);
    QFETCH(int, command);
    QFETCH(QString, message);
    auto r = Open(CommandSite(), MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    const QString before = Url(w);
    const int historyBefore = w.page()->history()->count();
    QSignalSpy run(Links(w), &CommandLinks::commandRun);

    const QByteArray id = link.toUtf8();
    if (!message.isEmpty())
        QCOMPARE(CloseModal([&] { QVERIFY(UserClick(w, id.constData())); }), message);
    else
        QVERIFY(UserClick(w, id.constData()));
    if (command < 0) {
        QTRY_VERIFY(Url(w).endsWith(QStringLiteral("#do#SHOW#x")));
        QTest::qWait(200);
        QCOMPARE(run.count(), 0);
        return;
    }
    QTRY_COMPARE(run.count(), 1);
    QCOMPARE(run.first().at(0).value<LinkCommand>(), LinkCommand(command));
    // The link never navigates and adds no history.
    QCOMPARE(Url(w), before);
    QCOMPARE(w.page()->history()->count(), historyBefore);
    switch (LinkCommand(command)) {
    case LinkCommand::Find:
        QVERIFY(w.searchPanel()->isVisible() && !w.tocPanel()->isVisible());
        break;
    case LinkCommand::Toc:
        QVERIFY(w.tocPanel()->isVisible() && !w.searchPanel()->isVisible());
        break;
    case LinkCommand::Exit:
        QVERIFY(!w.isVisible());
        break;
    default:
        QVERIFY(w.isVisible() && !w.sidePane()->isVisible());
    }
}

void ReaderFeaturesTest::commandLinksInFolderMode() {
    auto r = Open(CommandSite(), MakeSettings(MakeData({{DataPos::FolderMode, '1'}}), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    QVERIFY(w.folderMode() && Url(w).startsWith(QStringLiteral("file:")));
    const QString before = Url(w);
    QSignalSpy run(Links(w), &CommandLinks::commandRun);
    QVERIFY(UserClick(w, "find"));
    QTRY_COMPARE(run.count(), 1);
    QVERIFY(w.searchPanel()->isVisible());
    QCOMPARE(Url(w), before);
}

void ReaderFeaturesTest::openTargets_data() {
    // "<t>" stands for the test's temporary folder.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("$DRV$ resolved without case") << "open"
                                                 << "<t>/drive"
                                                 << "/nowhere"
                                                 << "<t>/drive/docs/Manual.pdf";
    QTest::newRow("$WIN$") << "openwin"
                           << "/nowhere"
                           << "<t>/windows"
                           << "<t>/windows/System/x.txt";
    QTest::newRow("$WIN$ replaced after $DRV$") << "open"
                                                << "$WIN$"
                                                << "<t>/drive"
                                                << "<t>/drive/docs/Manual.pdf";
    QTest::newRow("web address as it stands") << "web"
                                              << "/nowhere"
                                              << "/nowhere"
                                              << "HTTP://EXAMPLE.ORG/A B";
}

void ReaderFeaturesTest::openTargets() {
    QFETCH(QString, link);
    QFETCH(QString, drive);
    QFETCH(QString, windows);
    QFETCH(QString, expected);
    const QString t = QString::fromStdString(temp_->path().string());
    WriteFile(*temp_ / "drive/docs/Manual.pdf", "pdf");
    WriteFile(*temp_ / "windows/System/x.txt", "x");
    auto r = Open(CommandSite(), MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    Links(w)->SetPlaces({drive.replace("<t>", t).toStdString(),
                         windows.replace("<t>", t).toStdString(), temp_->path()});
    QSignalSpy run(Links(w), &CommandLinks::commandRun);
    RunJs(w.page(), QStringLiteral("document.getElementById('%1').click()").arg(link));
    QTRY_COMPARE(run.count(), 1);
    QCOMPARE(r->opened, std::vector<std::string>{expected.replace("<t>", t).toStdString()});
}

void ReaderFeaturesTest::scriptDrivenAndNavigationCommands() {
    auto r = Open(CommandSite(), MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    const QString before = Url(w);
    QSignalSpy run(Links(w), &CommandLinks::commandRun);

    RunJs(w.page(), QStringLiteral("location.hash = '#DO#TOC1#'"));
    QTRY_COMPARE(run.count(), 1);
    QVERIFY(w.tocPanel()->isVisible());
    QCOMPARE(Url(w), before);

    // A navigation the reader is asked for (not a click in the page).
    w.browser()->load(QUrl(reader::SitePrefix() + QStringLiteral("page2.htm#DO#FIND#")));
    QTRY_COMPARE(run.count(), 2);
    QCOMPARE(run.at(1).at(0).value<LinkCommand>(), LinkCommand::Find);
    QVERIFY(w.searchPanel()->isVisible());
    QTest::qWait(300);
    QCOMPARE(Url(w), before);
}

void ReaderFeaturesTest::commandsRefusedOutsideTheEbook() {
    WriteFile(*temp_ / "outside.htm", kCommandPage);
    auto r = Open(CommandSite(), MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    QSignalSpy loaded(w.browser(), &QWebEngineView::loadFinished);
    w.browser()->load(
        QUrl::fromLocalFile(QString::fromStdString((*temp_ / "outside.htm").string())));
    QVERIFY(loaded.wait(10000));
    const QString before = Url(w);
    QSignalSpy run(Links(w), &CommandLinks::commandRun);
    QSignalSpy refused(Links(w), &CommandLinks::commandRefused);
    for (const char *id : {"exit", "open", "find"})
        RunJs(w.page(),
              QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
    QTRY_COMPARE(refused.count(), 3);
    QTest::qWait(200);
    QCOMPARE(run.count(), 0);
    QVERIFY(r->opened.empty());
    QVERIFY(w.isVisible() && !w.sidePane()->isVisible());
    QCOMPARE(Url(w), before); // refused links are still cancelled
}

void ReaderFeaturesTest::backAndForwardFollowHistory() {
    auto r = Open(CommandSite(), MakeSettings(MakeData({{DataPos::NavOrder, '0'}}), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    const QString first = Url(w);
    w.SpeedButton1Click(); // nothing to go back to
    QTest::qWait(300);
    QCOMPARE(Url(w), first);
    // A real click: the engine skips history entries that pages add without one.
    QVERIFY(UserClick(w, "next"));
    QTRY_VERIFY(Url(w).endsWith(QStringLiteral("page2.htm")));
    w.SpeedButton1Click();
    QTRY_COMPARE(Url(w), first);
    w.SpeedButton2Click();
    QTRY_VERIFY(Url(w).endsWith(QStringLiteral("page2.htm")));
}

void ReaderFeaturesTest::ctrlKeysNeverReachThePage() {
    BlockList site = {
        {"index.htm",
         "<html><body><input id='i'><script>window.keys = [];"
         "addEventListener('keydown', e => keys.push((e.ctrlKey ? 'C-' : '') + e.key), true);"
         "</script></body></html>"}};
    auto r = Open(site, MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    RunJs(w.page(), QStringLiteral("document.getElementById('i').focus()"));
    w.browser()->setFocus();
    QTRY_VERIFY(w.browser()->focusProxy());
    QWidget *target = w.browser()->focusProxy();
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_A);
    QTest::keyClick(target, Qt::Key_B);
    QTRY_COMPARE(RunJs(w.page(), QStringLiteral("keys.join(',')")).toString(),
                 QStringLiteral("a,b"));

    // The reader's own: Ctrl+plus, Ctrl+minus and Ctrl+0 zoom, Ctrl+F finds.
    QTest::keyClick(target, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(w.browser()->zoomFactor(), 1.1);
    QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(w.browser()->zoomFactor(), 0.9);
    QTest::keyClick(target, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(w.browser()->zoomFactor(), 1.0);
    QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(!w.features()->findBar()->isHidden());
    QCOMPARE(RunJs(w.page(), QStringLiteral("keys.join(',')")).toString(), QStringLiteral("a,b"));
}

// "Use a TOC" off, the Contents button shown: the pane says there are none.
void ReaderFeaturesTest::contentsPaneOfABookWithoutContents() {
    auto r = Open({{"index.htm", "<p>x</p>"}}, MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    w.SpeedButton12Click();
    auto *none = w.tocPanel()->findChild<QLabel *>(QStringLiteral("TocEmpty"));
    QVERIFY(none);
    QVERIFY(none->isVisibleTo(&w));
    QCOMPARE(none->text(), QStringLiteral("本书没有目录"));
    QVERIFY(!w.tocTree()->isVisibleTo(&w));
}

// The page's context menu: the standard one, without "View page source".
void ReaderFeaturesTest::contextMenuOffersNoPageSource() {
    auto r = Open({{"index.htm", "<p style='height:300px'>text</p>"}},
                  MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    w.show();
    QVERIFY(WaitLoaded(w));
    QTRY_VERIFY(w.browser()->focusProxy());
    QWidget *target = w.browser()->focusProxy();
    const QPoint at(20, 20);
    QTest::mousePress(target, Qt::RightButton, {}, at);
    QTest::mouseRelease(target, Qt::RightButton, {}, at);
    QMenu *menu = nullptr;
    auto shown = [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(top); m && m->isVisible())
                menu = m;
        return menu && !menu->actions().isEmpty();
    };
    QTRY_VERIFY(shown());
    QAction *source = w.page()->action(QWebEnginePage::ViewSource);
    for (QAction *action : menu->actions())
        QVERIFY(action != source || !action->isVisible());
    QVERIFY(menu->actions().contains(w.page()->action(QWebEnginePage::Back)));
    menu->close();
}

void ReaderFeaturesTest::searchPaneTexts() {
    auto r = Open(CommandSite(),
                  MakeSettings(MakeData(), "index.htm",
                               "[cTool]\r\nBL6=查找\r\n\r\n[search]\r\n2=本页\r\n5=关上\r\n\r\n"));
    TBB1 &w = *r->window;
    reader::SearchPane *pane = Pane(w);
    QCOMPARE(pane->Label4->text(), QStringLiteral("搜索当前页面:"));
    QCOMPARE(pane->Button2->text(), QStringLiteral("本页"));
    QCOMPARE(pane->Label1->text(), QStringLiteral("搜索所有页面:"));
    QCOMPARE(pane->Label2->text(), QStringLiteral("搜索结果:"));
    QCOMPARE(pane->SpeedButton10->toolTip(), QStringLiteral("关上"));
    QCOMPARE(pane->Button1->text(), QStringLiteral("查找"));
    QCOMPARE(pane->SearchLabel->text(), QStringLiteral("搜索"));
    QCOMPARE(w.searchPanel()->findChild<QTreeWidget *>(QStringLiteral("SearchTree")),
             pane->SearchTree);
    pane->SpeedButton10->click();
    QVERIFY(!w.sidePane()->isVisible());
}

void ReaderFeaturesTest::allPagesSearch() {
    BlockList site = {
        {"index.htm", "<html><head><title>首页</title></head><body>Welcome</body></html>"},
        {"Docs/Mixed.HTM", "<title> Mixed Case </title><p>The QUICK brown fox</p>"},
        {"docs/readme.txt", "a quick note"},
        {"中文.html", "<title>中文页</title>快速的狐狸 quick"},
        {"notitle.htm", "12345 Only Close </title> QuIcK"},
        {"style.css", "quick { }"},
        {"other.htm", "<title>Other</title>slow"},
        // "汉字" and "狐狸" in GBK, the charset declared.
        {"gbk.htm", "<meta charset=gb2312><title>\xBA\xBA\xD7\xD6</title>\xBA\xFC\xC0\xEA"},
    };
    auto r = Open(site, MakeSettings(MakeData(), "index.htm", "[cTool]\r\nBL6=搜索\r\n\r\n"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    w.SpeedButton6Click();
    reader::SearchPane *pane = Pane(w);
    QSignalSpy finished(pane, &reader::SearchPane::searchFinished);
    QTest::keyClicks(pane->Edit1, QStringLiteral("  QUICK "));
    QTest::keyClick(pane->Edit1, Qt::Key_Return);
    QVERIFY(finished.wait(10000));
    QCOMPARE(pane->Edit1->text(), QStringLiteral("  QUICK ")); // Enter adds no line break
    QStringList captions;
    for (int i = 0; i < pane->SearchTree->topLevelItemCount(); ++i)
        captions << pane->SearchTree->topLevelItem(i)->text(0);
    // Ranked: HTML pages before the text file.
    QCOMPARE(captions, (QStringList{"Mixed Case", "中文页", "Only Close", "DOCS/README.TXT"}));
    QCOMPARE(pane->results(),
             (QStringList{"DOCS/MIXED.HTM", "中文.HTML", "NOTITLE.HTM", "DOCS/README.TXT"}));
    QCOMPARE(pane->Label3->text(), QStringLiteral("4 页面找到"));
    QVERIFY(pane->Button1->isEnabled());
    if (!qEnvironmentVariableIsEmpty("EBOOK_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("EBOOK_GRAB_DIR") + QStringLiteral("/search.png"));

    // Chinese matches exactly, in any charset, under the decoded title; a
    // result opens its page.
    pane->Edit1->setText(QStringLiteral("狐狸"));
    pane->Button1->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(pane->results(), (QStringList{"中文.HTML", "GBK.HTM"}));
    QCOMPARE(pane->SearchTree->topLevelItem(1)->text(0), QStringLiteral("汉字"));
    if (!qEnvironmentVariableIsEmpty("EBOOK_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("EBOOK_GRAB_DIR") +
                      QStringLiteral("/search-charsets.png"));
    QSignalSpy loaded(w.browser(), &QWebEngineView::loadFinished);
    QTreeWidgetItem *item = pane->SearchTree->topLevelItem(0);
    const QRect rect = pane->SearchTree->visualItemRect(item);
    QTest::mouseClick(pane->SearchTree->viewport(), Qt::LeftButton, {}, rect.center());
    QVERIFY(loaded.wait(10000));
    QTRY_COMPARE(RunJs(w.page(), QStringLiteral("document.title")).toString(),
                 QStringLiteral("中文页"));
    QTRY_VERIFY(pane->SearchTree->hasFocus()); // the open pane's tree after each page
    // The page opens with the words marked and the first one in view.
    reader::FindBar *bar = w.features()->findBar();
    QTRY_VERIFY(!bar->isHidden());
    QCOMPARE(bar->FindEdit->text(), QStringLiteral("狐狸"));
    QTRY_COMPARE(bar->FindStatus->text(), QStringLiteral("1/1"));
    QVERIFY(pane->SearchTree->hasFocus());

    // No match: an empty list and 0; an empty query keeps what is there.
    pane->Edit1->setText(QStringLiteral("zebra"));
    pane->Button1->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(pane->SearchTree->topLevelItemCount(), 0);
    QCOMPARE(pane->Label3->text(), QStringLiteral("0 页面找到"));
    pane->Edit1->setText(QStringLiteral("   "));
    pane->Button1->click();
    QCOMPARE(pane->Label3->text(), QStringLiteral("0 页面找到"));
    QCOMPARE(finished.count(), 3);
}

// Each result: the page's title, its name as the contents write it (else
// its block name), and the text around the first match with the words marked.
void ReaderFeaturesTest::searchResultsShowTitleNameAndSnippet() {
    TocTree toc;
    TocNode entry;
    entry.text = "Guide";
    entry.data = TocNodeData{"Guide", "Docs/Guide.html"}.Pack();
    toc.roots.push_back(entry);
    BlockList site = {
        {"index.htm", "<title>Home</title><p>nothing</p>"},
        {"Docs/Guide.html", "<html><head><title>The Guide</title><script>var quick;</script>"
                            "</head><body><p>Start. The <i>Quick</i> brown fox &amp; a QUICK "
                            "hare.</p></body></html>"},
        {"notes.txt", "no title, but quick"},
        {"XTOC.QVOC", SaveTocStream(toc)},
    };
    auto r = Open(site, MakeSettings(MakeData(), "index.htm", "[PFiles]\r\nUseTOC=1\r\n\r\n"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    w.SpeedButton6Click();
    reader::SearchPane *pane = Pane(w);
    QSignalSpy finished(pane, &reader::SearchPane::searchFinished);
    pane->Edit1->setText(QStringLiteral("quick"));
    pane->Button1->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(pane->results(), (QStringList{"DOCS/GUIDE.HTML", "NOTES.TXT"}));
    QTreeWidgetItem *guide = pane->SearchTree->topLevelItem(0);
    QCOMPARE(guide->text(0), QStringLiteral("The Guide"));
    QCOMPARE(guide->data(0, Qt::UserRole + 1).toString(), QStringLiteral("Docs/Guide.html"));
    QCOMPARE(pane->SearchTree->topLevelItem(1)->text(0), QStringLiteral("NOTES.TXT"));
    // Named once, in its caption.
    QVERIFY(pane->SearchTree->topLevelItem(1)->data(0, Qt::UserRole + 1).isNull());
    const QString mark = QStringLiteral("<b style='background-color:#ffe680;color:#000'>");
    QCOMPARE(pane->SnippetHtml(0), QStringLiteral("Start. The %1Quick</b> brown fox &amp; a "
                                                  "%1QUICK</b> hare.")
                                       .arg(mark));
    QCOMPARE(pane->SnippetHtml(1), QStringLiteral("no title, but %1quick</b>").arg(mark));
    if (!qEnvironmentVariableIsEmpty("EBOOK_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("EBOOK_GRAB_DIR") + QStringLiteral("/results.png"));
}

void ReaderFeaturesTest::searchErrorShowsCountSoFar() {
    auto r = std::make_unique<TestReader>();
    Bytes bytes =
        AssembleEbook(FakeReaderProgram(),
                      {{"XSE1.QVOC", MakeSettings(MakeData(), "a.htm")}, {"a.htm", "needle"}});
    bytes += EncodeBlock("BROKEN.HTM", "not zlib");
    r->image = std::make_unique<EbookImage>();
    r->image->bytes = bytes;
    r->image->index = BlockIndex(r->image->bytes);
    r->window = std::make_unique<TBB1>(r->image->index, QStringList{QStringLiteral("ebook")});
    r->window->show();
    reader::SearchPane *pane = Pane(*r->window);
    QSignalSpy finished(pane, &reader::SearchPane::searchFinished);
    pane->Edit1->setText(QStringLiteral("needle"));
    pane->Button1->click();
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).toInt(), 1);
    QVERIFY(finished.first().at(1).toString().startsWith(
        QStringLiteral("cannot decompress page block BROKEN.HTM")));
    QCOMPARE(pane->Label3->text(), QStringLiteral("1 页面找到"));
    QVERIFY(pane->Button1->isEnabled());
    auto *box = r->window->findChild<QMessageBox *>(QStringLiteral("SearchErrorBox"));
    QVERIFY(box && box->text().contains(QStringLiteral("BROKEN.HTM")));
}

void ReaderFeaturesTest::closingDuringSearchEndsIt() {
    BlockList site;
    const std::string filler(20000, 'x');
    for (int i = 0; i < 3000; ++i)
        site.push_back({"p" + std::to_string(i) + ".htm", filler + " needle " + std::to_string(i)});
    auto r = Open(site, MakeSettings(MakeData(), "p0.htm"));
    reader::SearchPane *pane = Pane(*r->window);
    QPointer<QObject> guard(pane);
    pane->Edit1->setText(QStringLiteral("needle"));
    pane->Button1->click();
    QVERIFY(pane->searching());
    QCOMPARE(pane->Label3->text(), QStringLiteral("正在搜索..."));
    QVERIFY(!pane->Button1->isEnabled());
    r->window->close();
    r->window.reset(); // ends the search before the controls go
    QVERIFY(guard.isNull());
    QTest::qWait(100); // queued hits of the ended search find nobody
}

void ReaderFeaturesTest::findBarSearchesThePage() {
    BlockList site = {{"index.htm", "<html><body>Apple apple APPLE pear</body></html>"}};
    auto r = Open(site, MakeSettings(MakeData(), "index.htm"));
    TBB1 &w = *r->window;
    QVERIFY(WaitLoaded(w));
    w.SpeedButton6Click();
    reader::FindBar *bar = w.features()->findBar();
    Pane(w)->Button2->click();
    QVERIFY(bar->isVisible());
    QVERIFY(bar->FindEdit->hasFocus());
    QSignalSpy found(bar, &reader::FindBar::found);
    QTest::keyClicks(bar->FindEdit, QStringLiteral("apple"));
    QTRY_VERIFY(!found.isEmpty());
    QTRY_COMPARE(found.last().first().value<QWebEngineFindTextResult>().numberOfMatches(), 3);
    bar->MatchCase->setChecked(true);
    QTRY_COMPARE(found.last().first().value<QWebEngineFindTextResult>().numberOfMatches(), 1);
    bar->Next();
    QTRY_COMPARE(bar->FindStatus->text(), QStringLiteral("1/1"));
    if (!qEnvironmentVariableIsEmpty("EBOOK_GRAB_DIR"))
        w.grab().save(qEnvironmentVariable("EBOOK_GRAB_DIR") + QStringLiteral("/findbar.png"));
    bar->MatchCase->setChecked(false);
    QTest::keyClick(bar->FindEdit, Qt::Key_Escape);
    QVERIFY(!bar->isVisible());

    // "Search this page" holds the words of the all-pages search; Enter and
    // Shift+Enter step through the matches.
    Pane(w)->Edit1->setText(QStringLiteral(" apple "));
    Pane(w)->Button2->click();
    QCOMPARE(bar->FindEdit->text(), QStringLiteral("apple"));
    QTRY_VERIFY(bar->FindStatus->text().endsWith(QStringLiteral("/3")));
    const QString first = bar->FindStatus->text();
    QTest::keyClick(bar->FindEdit, Qt::Key_Return);
    QTRY_VERIFY(bar->FindStatus->text() != first);
    QVERIFY(bar->FindStatus->text().endsWith(QStringLiteral("/3")));
    QTest::keyClick(bar->FindEdit, Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(bar->FindStatus->text(), first);
}

void ReaderFeaturesTest::lastPageAcrossTwoRuns_data() {
    QTest::addColumn<char>("mode");
    QTest::newRow("memory") << '0';
    QTest::newRow("folder") << '1';
}

void ReaderFeaturesTest::lastPageAcrossTwoRuns() {
    QFETCH(char, mode);
    const Bytes settings = MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm",
                                        "[cEve]\r\nbookmark=1\r\n\r\n[cInfo]\r\ntitle= Book \r\n"
                                        "enumber=978-7\r\n\r\n");
    const BlockList site = CommandSite();
    {
        auto r = Open(site, settings);
        QVERIFY(WaitLoaded(*r->window));
        QVERIFY(Url(*r->window).endsWith(QStringLiteral("index.htm"), Qt::CaseInsensitive));
        RunJs(r->window->page(), QStringLiteral("document.getElementById('next').click()"));
        QTRY_VERIFY(Url(*r->window).endsWith(QStringLiteral("page2.htm"), Qt::CaseInsensitive));
        r->window->browser()->setZoomFactor(1.25); // kept with the last page
        r->window->close();
    }
    QVERIFY(std::filesystem::exists(config_));
    {
        auto r = Open(site, settings);
        TBB1 &w = *r->window;
        QVERIFY(WaitLoaded(w));
        QVERIFY2(w.startAddress().startsWith(w.baseAddress()), qPrintable(w.startAddress()));
        QVERIFY(w.startAddress().endsWith(QStringLiteral("page2.htm"), Qt::CaseInsensitive));
        QTRY_COMPARE(
            RunJs(w.page(), QStringLiteral("document.getElementById('t').textContent")).toString(),
            QStringLiteral("two"));
        QCOMPARE(w.browser()->zoomFactor(), 1.25);
    }
    // Another number is another book.
    const Bytes other = MakeSettings(MakeData({{DataPos::FolderMode, mode}}), "index.htm",
                                     "[cEve]\r\nbookmark=1\r\n\r\n[cInfo]\r\ntitle=Book\r\n"
                                     "enumber=978-8\r\n\r\n");
    auto r = Open(site, other);
    QVERIFY(r->window->startAddress().endsWith(QStringLiteral("index.htm")));
    QCOMPARE(r->window->browser()->zoomFactor(), 1.0);
}

void ReaderFeaturesTest::aboutBoxFromSettings() {
    auto r = Open(CommandSite(),
                  MakeSettings(MakeData(), "index.htm",
                               "[cInfo]\r\ntitle=  书名 \r\nauthor=作者\r\nabout=一行\r\n\r\n"
                               "[cTool]\r\nBL8=关于本书\r\n\r\n[search]\r\n5=好\r\n\r\n"));
    TBB1 &w = *r->window;
    TBB2 *box = w.features()->aboutBox();
    QStringList lines;
    QString caption, button;
    QTimer::singleShot(0, box, [&] {
        lines = box->lines();
        caption = box->windowTitle();
        button = box->Button1->text();
        box->Button1->click();
    });
    w.SpeedButton8Click();
    QCOMPARE(lines, (QStringList{"", "书名", "", "作者", "", "一行", ""}));
    QCOMPARE(caption, QStringLiteral("关于本书"));
    QCOMPARE(button, QStringLiteral("好"));
    QVERIFY(!box->isVisible());
}

void ReaderFeaturesTest::splashScreen_data() {
    QTest::addColumn<QByteArray>("duration");
    QTest::addColumn<int>("minimumMs");
    QTest::newRow("one second") << QByteArray("1") << 1000;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("not a number") << QByteArray("2x") << 0;
}

void ReaderFeaturesTest::splashScreen() {
    QFETCH(QByteArray, duration);
    QFETCH(int, minimumMs);
    const Bytes picture = BmpPicture(120, 80);
    auto image = MakeImage({{"XSEI.QVOC", duration.toStdString()}, {"XSE0.QVOC", picture}});
    QElapsedTimer clock;
    clock.start();
    QPointer<reader::TSplashScreen> splash = reader::TSplashScreen::ShowIfPresent(image->index);
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->size(), QSize(120, 80));
    QCOMPARE(splash->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    if (minimumMs > 0 && !qEnvironmentVariableIsEmpty("EBOOK_GRAB_DIR"))
        splash->grab().save(qEnvironmentVariable("EBOOK_GRAB_DIR") + QStringLiteral("/splash.png"));
    QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 10000);
    QVERIFY(clock.elapsed() >= minimumMs);
}

void ReaderFeaturesTest::noSplashWithoutDurationBlock() {
    auto image = MakeImage({{"XSE0.QVOC", BmpPicture(10, 10)}});
    QVERIFY(!reader::TSplashScreen::ShowIfPresent(image->index));
    // A duration without a picture: nothing to see, still freed by its timer.
    auto bare = MakeImage({{"XSEI.QVOC", "0"}});
    QPointer<reader::TSplashScreen> splash = reader::TSplashScreen::ShowIfPresent(bare->index);
    QVERIFY(splash && !splash->isVisible());
    QTRY_VERIFY(splash.isNull());
}

int main(int argc, char *argv[]) {
    ebook::reader::RegisterReaderScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReaderFeaturesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "reader_features_test.moc"
