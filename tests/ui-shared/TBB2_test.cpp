#include "ui-shared/TBB2.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

using ebook::TBB2;

static TBB2::Info TitleOnly(const QString &title) {
    TBB2::Info info;
    info.title = title;
    return info;
}

class TBB2Test : public QObject {
    Q_OBJECT
  private slots:
    void listsNonEmptyValuesInOrder_data();
    void listsNonEmptyValuesInOrder();
    void captionsComeFromTheCaller();
    void closeButtonEndsTheModalBox();
    void layoutAsDesigned();
};

void TBB2Test::listsNonEmptyValuesInOrder_data() {
    QTest::addColumn<QStringList>("values"); // title, enumber, author, web, email, about
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("only a title") << QStringList{"书名", "", "", "", "", ""}
                                  << QStringList{"", "书名", ""};
    QTest::newRow("default title alone")
        << QStringList{"QUIRVO eBook", "", "", "", "", ""} << QStringList{"", "QUIRVO eBook", ""};
    QTest::newRow("all six in order")
        << QStringList{"T", "978-7", "作者", "http://w", "a@b.c", "free text"}
        << QStringList{"",         "T", "",      "978-7", "",          "作者", "",
                       "http://w", "",  "a@b.c", "",      "free text", ""};
    QTest::newRow("gaps leave no trace")
        << QStringList{"", "", "A", "", "", "Z"} << QStringList{"", "A", "", "Z", ""};
    QTest::newRow("nothing at all") << QStringList{"", "", "", "", "", ""} << QStringList{""};
}

void TBB2Test::listsNonEmptyValuesInOrder() {
    QFETCH(QStringList, values);
    QFETCH(QStringList, lines);
    const TBB2::Info info{values[0], values[1], values[2], values[3], values[4], values[5]};
    TBB2 box;
    box.Fill(QStringLiteral("关于"), QStringLiteral("关闭"), info);
    box.Fill(QStringLiteral("关于"), QStringLiteral("关闭"), info); // refilled, not appended
    QCOMPARE(box.lines(), lines);
    QCOMPARE(TBB2::AboutLines(info), lines);
    QCOMPARE(box.aboutms->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter,
             Qt::AlignHCenter);
}

void TBB2Test::captionsComeFromTheCaller() {
    TBB2 box;
    QCOMPARE(box.windowTitle(), QStringLiteral(" 关于"));
    QCOMPARE(box.Button1->text(), QStringLiteral("关闭"));
    box.Fill(QString(), QStringLiteral("Close"), TitleOnly(QStringLiteral("T")));
    QCOMPARE(box.windowTitle(), QString());
    QCOMPARE(box.Button1->text(), QStringLiteral("Close"));
}

void TBB2Test::closeButtonEndsTheModalBox() {
    TBB2 box;
    box.Fill(QStringLiteral("关于"), QStringLiteral("关闭"), TitleOnly(QStringLiteral("T")));
    QTimer::singleShot(0, &box, [&] {
        QTest::mouseClick(box.Label1, Qt::LeftButton); // disabled: does nothing
        QVERIFY(box.isVisible());
        box.Button1->click();
    });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(!box.isVisible());
}

void TBB2Test::layoutAsDesigned() {
    TBB2 box;
    box.Fill(QStringLiteral("关于"), QStringLiteral("关闭"),
             {QStringLiteral("QUIRVO 示例电子书"), QStringLiteral("978-7-000-00000-0"),
              QStringLiteral("作者"), QStringLiteral("http://example.org"),
              QStringLiteral("author@example.org"), QStringLiteral("一行自由文本")});
    QCOMPARE(box.size(), QSize(361, 277));
    QCOMPARE(box.aboutms->geometry(), QRect(8, 8, 345, 233));
    QVERIFY(box.aboutms->isReadOnly());
    QCOMPARE(box.aboutms->focusPolicy(), Qt::NoFocus);
    QCOMPARE(box.aboutms->font().pixelSize(), 14);
    QVERIFY(!box.Label1->isEnabled());
    QCOMPARE(box.Label1->text(), QStringLiteral("使用 Quirvo 电子书编译器创建"));
    QVERIFY(box.Button1->geometry().right() <= 361 && box.Label1->geometry().left() < 20);
    if (!qEnvironmentVariableIsEmpty("EBOOK_GRAB_DIR"))
        box.grab().save(qEnvironmentVariable("EBOOK_GRAB_DIR") + QStringLiteral("/about.png"));
}

QTEST_MAIN(TBB2Test)
#include "TBB2_test.moc"
