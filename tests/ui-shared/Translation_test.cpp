// The language a program speaks: its own texts from its translation (a
// one-text sample here), Qt's texts (standard buttons, dialogs) from Qt's
// translation of the same language.
#include "tests/support/translations.h"
#include "ui-shared/Translation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TranslationTest : public QObject {
    Q_OBJECT
  private slots:
    void programAndQtSpeakOneLanguage_data();
    void programAndQtSpeakOneLanguage();
};

// Each row names the locale to install, the language that InstallTranslation and InterfaceLanguage
// must both report, and three expected texts: the program's own sample text, then Qt's Yes and
// Cancel captions in that language.
void TranslationTest::programAndQtSpeakOneLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts"); // own text, Yes, Cancel
    const QStringList chinese{"电子书", "是(&Y)", "取消"};
    const QStringList english{"eBook", "&Yes", "Cancel"};
    const QString chineseInterface, englishInterface = QStringLiteral("en");
    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << chineseInterface << chinese;
    QTest::newRow("zh_TW: Chinese too") << QStringLiteral("zh_TW") << chineseInterface << chinese;
    QTest::newRow("C: English") << QStringLiteral("C") << englishInterface << english;
    QTest::newRow("en_US") << QStringLiteral("en_US") << englishInterface << english;
    // A locale with no translation shipped is expected to fall back to English, the same as the C
    // locale and en_US.
    QTest::newRow("no German shipped: English")
        << QStringLiteral("de_DE") << englishInterface << english;
}

void TranslationTest::programAndQtSpeakOneLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    const QString qtChinese =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
    // The Chinese rows need Qt's own translation for the button captions, so the test is skipped
    // rather than failed when the qtbase file is not installed.
    if (!QFileInfo::exists(qtChinese))
        QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
    QCOMPARE(ebook::InstallTranslation(*QCoreApplication::instance(), QStringLiteral("sample"),
                                       QLocale(locale)),
             language);
    QCOMPARE(ebook::InterfaceLanguage(), language);
    // Context "sample" is the program's own translation; the English rows expect a translated text
    // here, not the source text.
    QCOMPARE(QCoreApplication::translate("sample", "电子书"), texts[0]);
    {
        // The box is created after the installation, so its standard buttons take their captions
        // from Qt's translation of the same language.
        QMessageBox box(QMessageBox::Question, QStringLiteral("QCompiler"), texts[0],
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), texts[1]);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), texts[2]);
        box.show();
        // Grabbing before the box is exposed could capture a window that has not been painted yet.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QString folder = QStringLiteral(SCREENSHOT_DIR);
        QDir().mkpath(folder);
        // The file name carries the locale, so the rows do not overwrite each other's screenshot.
        QVERIFY(box.grab().save(QStringLiteral("%1/message-box-%2.png").arg(folder, locale)));
    }
    // Undoes the installation so the next row starts with no translation; the empty interface
    // language checked next confirms this.
    ebook::test::RemoveTranslations();
    QCOMPARE(ebook::InterfaceLanguage(), QString());
}

QTEST_MAIN(TranslationTest)
#include "Translation_test.moc"
