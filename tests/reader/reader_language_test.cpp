// The reader's language: its own texts follow the system language (Chinese
// as written, English from the translation built into the reader); the
// texts the author set for the eBook stay as written in every language.
#include "reader_test_support.h"

#include "reader/FindBar.h"
#include "reader/ReaderPage.h"
#include "reader/ReaderFeatures.h"
#include "reader/SearchPane.h"
#include "reader/TBB1.h"
#include "reader/TTreeViewEx.h"
#include "reader/reader_scheme.h"
#include "tests/support/translations.h"
#include "ui-shared/TBB2.h"
#include "ui-shared/Translation.h"
#include "treeview/toc_stream.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace ebook;
using namespace ebook::test;
using ebook::reader::TBB1;

namespace {

// The author's texts: captions, search pane texts and title, all Chinese.
BlockList AuthorsBook() {
    // The author's settings text added to the defaults: a Chinese title and start message, a
    // toolbar colour that is not a colour (it yields the reader's own problem text checked as
    // texts[3]), and then the button captions and search pane texts.
    std::string more = "[cInfo]\r\ntitle=我的书\r\n[cEve]\r\nstart=作者的消息\r\n"
                       "[cTool]\r\nbgColor=no colour\r\n";
    // BL1 to BL10 give captions 按钮1 to 按钮10; the test later finds these on SpeedButton1 to
    // SpeedButton9, on the search pane's Button1 (按钮6) and as the about box's title (按钮8).
    for (int i = 1; i <= 10; ++i)
        more += "BL" + std::to_string(i) + "=按钮" + std::to_string(i) + "\r\n";
    // Of the search pane keys, the test reads 1 on Label4, 2 on Button2 and 5 on the about box's
    // close button; UseTOC=1 lets the contents below be shown.
    more += "[search]\r\n1=作者的本页:\r\n2=作者的按钮\r\n3=作者的全部:\r\n4=作者的结果:\r\n"
            "5=作者的关闭\r\n[PFiles]\r\nUseTOC=1\r\n";
    BlockList blocks = SampleSite();
    // The settings block goes ahead of every block of the sample site.
    blocks.insert(blocks.begin(), {"XSE1.QVOC", MakeSettings(MakeData(), "index.htm", more)});
    TocTree toc;
    for (const char *caption : {"第一章 开始", "第二章 继续", "第三章 结束"}) {
        TocNode node;
        node.text = caption;
        // Each node packs its caption with index.htm, so all three chapters lead to the same page;
        // only their captions are checked.
        node.data = TocNodeData{caption, "index.htm"}.Pack();
        toc.roots.push_back(node);
    }
    blocks.push_back({"XTOC.QVOC", SaveTocStream(toc)});
    return blocks;
}

// Labels and buttons of the side pane and the find bar that are narrower
// than their text.
QStringList Clipped(const QList<QWidget *> &areas) {
    QStringList clipped;
    for (QWidget *area : areas) {
        for (QWidget *w : area->findChildren<QWidget *>()) {
            // Only labels and buttons give a text; any other widget gets an empty one and is
            // skipped by the size check below.
            const auto *label = qobject_cast<QLabel *>(w);
            const auto *button = qobject_cast<QAbstractButton *>(w);
            const QString text = label ? label->text() : button ? button->text() : QString();
            // Hidden widgets are skipped, and so are texts of one character or none, which cannot
            // show as cut.
            if (!w->isVisible() || text.size() <= 1)
                continue;
            // Push buttons ask the style for a minimum width beyond their text.
            const int needed = qobject_cast<const QPushButton *>(w)
                                   ? w->fontMetrics().horizontalAdvance(text) + 8
                                   : w->minimumSizeHint().width();
            // A widget 30 pixels wide that needs 42 is listed as, for example, `SearchLabel "搜索"
            // (30 < 42)`; an empty list means nothing is cut.
            if (needed > w->width())
                clipped << QStringLiteral("%1 \"%2\" (%3 < %4)")
                               .arg(w->objectName(), text)
                               .arg(w->width())
                               .arg(needed);
        }
    }
    return clipped;
}

} // namespace

// Each slot with a _data partner runs once per locale row, zh_CN and en_US.
class ReaderLanguageTest : public QObject {
    Q_OBJECT
  private slots:
    void translationShipped();
    void ownTextsFollowTheLanguage_data();
    void ownTextsFollowTheLanguage();
    void searchPaneTextsTheBookLacksFollowTheLanguage_data();
    void searchPaneTextsTheBookLacksFollowTheLanguage();
};

// Which language a locale gets is the shared rule's (its own test); here,
// that the reader's English translation is built in and taken.
void ReaderLanguageTest::translationShipped() {
    // InstallTranslation returns the language it took; en_US must give "en", which is found only
    // if the translation is built into the reader.
    QCOMPARE(ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("ebook"),
                                       QLocale(QStringLiteral("en_US"))),
             QStringLiteral("en"));
    // Taken away again, so each test function installs the language it needs.
    ebook::test::RemoveTranslations();
}

void ReaderLanguageTest::ownTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    // Indices used below: 0 contents label, 1 search label, 2 match case box, 3 first problem, 4
    // OK button of every box, 5 about box line, 6 search result count.
    QTest::addColumn<QStringList>("texts"); // TOC pane, search pane, find bar, problem, about
    QTest::newRow("zh") << "zh_CN" << QStringList{"目录",       "搜索",
                                                  "区分大小写", "工具栏颜色无效：no colour",
                                                  "确定",       "使用 Quirvo 电子书编译器创建",
                                                  "1 页面找到"};
    QTest::newRow("en") << "en_US"
                        << QStringList{"Contents",    "Search",
                                       "Match case",  "Invalid toolbar colour: no colour",
                                       "OK",          "Created with Quirvo eBook Compiler",
                                       "1 page found"};
}

void ReaderLanguageTest::ownTextsFollowTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("ebook"),
                              QLocale(locale));
    {
        // The author's start message, in a box with the reader's button.
        QString message, button;
        // The author's start message appears while TBB1 is being built, so a 20 ms timer started
        // before construction records its text and OK button and accepts it, letting construction
        // finish.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(top);
                // The object name keeps the start message apart from the problem box, which must
                // stay open until it is checked below.
                if (box && box->isVisible() && box->objectName() == "MessageBox") {
                    message = box->text();
                    button = box->button(QMessageBox::Ok)->text();
                    box->accept();
                }
            }
        });
        poll.start(20);
        const auto image = MakeImage(AuthorsBook());
        TBB1 w(image->index, {"ebook"});
        poll.stop();
        QCOMPARE(message, QStringLiteral("作者的消息"));
        QCOMPARE(button, texts[4]);
        // A fixed size, so the pictures and the cut-text checks see the same layout in both
        // languages.
        w.resize(725, 488);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY_WITH_TIMEOUT(w.firstPageLoaded(), 20000);

        // The reader's own texts.
        QCOMPARE(w.findChild<QLabel *>("TocLabel")->text(), texts[0]);
        QCOMPARE(w.findChild<QLabel *>("SearchLabel")->text(), texts[1]);
        reader::FindBar *find = w.features()->findBar();
        QCOMPARE(find->findChild<QCheckBox *>("MatchCase")->text(), texts[2]);
        // The first problem is the one from the invalid toolbar colour in the author's settings.
        QCOMPARE(w.problems().value(0), texts[3]);
        // The problem box comes up after the first page, hence the retrying check.
        QTRY_VERIFY(w.findChild<QMessageBox *>("ProblemBox") != nullptr);
        auto *problems = w.findChild<QMessageBox *>("ProblemBox");
        QCOMPARE(problems->button(QMessageBox::Ok)->text(), texts[4]);
        problems->close();
        QCOMPARE(w.features()->aboutBox()->Label1->text(), texts[5]);

        // A page's prompt: the page's question, the reader's buttons.
        QString okText;
        // prompt() opens a QInputDialog; this timer records its OK text, types 回答 and accepts, so
        // RunJs gets 回答 back instead of the default 默认.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QInputDialog *>(top);
                if (dialog && dialog->isVisible()) {
                    okText = dialog->findChild<QDialogButtonBox *>()
                                 ->button(QDialogButtonBox::Ok)
                                 ->text();
                    dialog->setTextValue(QStringLiteral("回答"));
                    dialog->accept();
                }
            }
        });
        answer.start(20);
        QCOMPARE(RunJs(w.page(), QStringLiteral("prompt('问题', '默认')")).toString(),
                 QStringLiteral("回答"));
        answer.stop();
        QCOMPARE(okText, texts[4]);

        // The author's texts, as written.
        QCOMPARE(w.windowTitle(), QStringLiteral("我的书"));
        // Only SpeedButton1 to SpeedButton9 are checked, although the settings give ten captions.
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(w.findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(i))->text(),
                     QStringLiteral("按钮%1").arg(i));
        reader::SearchPane *search = w.features()->searchPane();
        QCOMPARE(search->Label4->text(), QStringLiteral("作者的本页:"));
        QCOMPARE(search->Button2->text(), QStringLiteral("作者的按钮"));
        // The search button takes the caption of BL6, not a text from the search section.
        QCOMPARE(search->Button1->text(), QStringLiteral("按钮6"));
        QCOMPARE(w.tocTree()->topLevelItem(0)->text(0), QStringLiteral("第一章 开始"));

        // Pictures of both panes and the find bar, for a person to look at,
        // and no text cut short.
        const QString folder = QStringLiteral(SCREENSHOT_DIR);
        QDir().mkpath(folder);
        // The contents pane is brought up and events are handled so the layout is done before the
        // -toc picture and the check of the side pane.
        w.SpeedButton12Click();
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(QStringLiteral("%1/%2-toc.png").arg(folder, locale)));
        QStringList clipped = Clipped({w.sidePane()});
        w.SpeedButton6Click();
        search->Edit1->setText(QStringLiteral("home"));
        QSignalSpy finished(search, &reader::SearchPane::searchFinished);
        search->Button1->click();
        QVERIFY(finished.wait(20000));
        // Label3 holds the count of pages found; searching the sample site for "home" gives one
        // page.
        QVERIFY2(search->Label3->text().contains(texts[6]), qPrintable(search->Label3->text()));
        find->Open();
        find->FindEdit->setText(QStringLiteral("Hello"));
        find->Next();
        // The find bar's status is filled in later, after the engine answers.
        QTRY_VERIFY(!find->FindStatus->text().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(QStringLiteral("%1/%2-search.png").arg(folder, locale)));
        // Checked again now that the search pane and the find bar are showing.
        clipped << Clipped({w.sidePane(), find});
        // The about box as the About button shows it: the author's caption
        // and close button, the reader's own line.
        TBB2 *about = w.features()->aboutBox();
        // Queued on the about box, this runs only once the event loop turns with the box open;
        // rejecting the box lets SpeedButton8Click return, so the check of clipped below also
        // holds what was found in the box.
        QTimer::singleShot(0, about, [&] {
            if (QTest::qWaitForWindowExposed(about))
                about->grab().save(QStringLiteral("%1/%2-about.png").arg(folder, locale));
            clipped << Clipped({about});
            about->reject();
        });
        w.features()->SpeedButton8Click();
        // The about box takes BL8's caption as its title and search key 5 as its close button.
        QCOMPARE(about->windowTitle(), QStringLiteral("按钮8"));
        QCOMPARE(about->Button1->text(), QStringLiteral("作者的关闭"));
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    }
    // Removed only after the window's block has ended and the window is gone.
    ebook::test::RemoveTranslations();
}

void ReaderLanguageTest::searchPaneTextsTheBookLacksFollowTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts"); // first label, about box's close button
    QTest::newRow("zh") << "zh_CN" << QStringList{"搜索当前页面:", "关闭"};
    QTest::newRow("en") << "en_US" << QStringList{"Search this page:", "Close"};
}

// A book built without search pane texts (the compiler writes none) shows
// the reader's own, in the reader's language.
void ReaderLanguageTest::searchPaneTextsTheBookLacksFollowTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("ebook"),
                              QLocale(locale));
    {
        BlockList blocks = SampleSite();
        // An empty settings text: the book has no search section, so the reader falls back to its
        // own texts.
        blocks.insert(blocks.begin(), {"XSE1.QVOC", MakeSettings(MakeData(), "index.htm", "")});
        const auto image = MakeImage(blocks);
        TBB1 w(image->index, {"ebook"});
        QCOMPARE(w.features()->searchPane()->Label4->text(), texts[0]);
        TBB2 *about = w.features()->aboutBox();
        // The box is closed as soon as it shows, so SpeedButton8Click returns.
        QTimer::singleShot(0, about, [about] { about->reject(); });
        w.features()->SpeedButton8Click();
        QCOMPARE(about->Button1->text(), texts[1]);
    }
    ebook::test::RemoveTranslations();
}

int main(int argc, char *argv[]) {
    // Custom schemes must be registered before the application object exists, as Qt WebEngine
    // requires.
    ebook::reader::RegisterReaderScheme();
    // Qt WebEngine needs shared OpenGL contexts set before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    ReaderLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "reader_language_test.moc"
