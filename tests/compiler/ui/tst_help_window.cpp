// The help window speaks the interface language: English pages under an
// English system, the Chinese pages otherwise, and every topic has both.
#include "THelpWindow.h"
#include "tests/support/translations.h"
#include "ui-shared/Translation.h"

#include <QDir>
#include <QFontDatabase>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

class TestHelpWindow : public QObject {
    Q_OBJECT
  private slots:
    void topicFollowsTheLanguage_data();
    void topicFollowsTheLanguage();
    void everyTopicIsTranslated();
};

void TestHelpWindow::topicFollowsTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts"); // heading, caption, close button
    QTest::newRow("zh") << "zh_CN" << QStringList{"常规信息", " 帮助", "关闭"};
    QTest::newRow("en") << "en_US" << QStringList{"General", " Help", "Close"};
}

void TestHelpWindow::topicFollowsTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("qcompiler"),
                              QLocale(locale));
    {
        THelpWindow help;
        help.showTopic(QStringLiteral("Image5"));
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY2(help.hlpscr->toPlainText().startsWith(texts[0]),
                 qPrintable(help.hlpscr->toPlainText()));
        QCOMPARE(help.windowTitle(), texts[1]);
        QCOMPARE(help.findChild<QPushButton *>("dxButton1")->text(), texts[2]);
        // English pages in the desktop's Latin font, not the window's CJK one.
        if (locale != QLatin1String("zh_CN"))
            QCOMPARE(help.hlpscr->document()->defaultFont().family(),
                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        const QString folder = QStringLiteral(SCREENSHOT_DIR);
        QDir().mkpath(folder);
        QVERIFY(help.grab().save(QStringLiteral("%1/help-%2.png").arg(folder, locale)));
    }
    ebook::test::RemoveTranslations();
}

// A topic added in Chinese only would show Chinese in the English window;
// a language without pages falls back to Chinese.
void TestHelpWindow::everyTopicIsTranslated() {
    const QStringList pages =
        QDir(QStringLiteral(":/compiler/help")).entryList({QStringLiteral("*.html")}, QDir::Files);
    QVERIFY(pages.size() > 20);
    for (QString page : pages) {
        page.chop(5);
        const QString chinese = QStringLiteral(":/compiler/help/%1.html").arg(page);
        QCOMPARE(THelpWindow::pageFile(page, QStringLiteral("en")),
                 QStringLiteral(":/compiler/help/en/%1.html").arg(page));
        QCOMPARE(THelpWindow::pageFile(page, QString()), chinese);
        QCOMPARE(THelpWindow::pageFile(page, QStringLiteral("de")), chinese);
    }
}

QTEST_MAIN(TestHelpWindow)
#include "tst_help_window.moc"
