/*
 * Builds a fixed-size about dialog, with a read-only text box between two bevels, a disabled label
 * and a close button, all at fixed pixel positions. Fill sets the window title and the button
 * caption, then loads the text built by AboutLines. AboutLines hands the six Info fields as UTF-8
 * to reader::AboutLines and converts the resulting lines back. lines() reads the box back block by
 * block, returning what Fill put in, and clicking the button accepts the dialog.
 */
#include "ui-shared/TBB2.h"

#include "reader/core/about_lines.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace ebook {
namespace {

QFont SongTi(int pixelSize) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(pixelSize);
    return font;
}

// The about box's own texts: the reader and the compiler's preview
// translate them in one context of their own.
QString aboutText(const char *source) {
    // Looked up in the fixed context "TBB2"; when no translation provides the text, Qt returns the
    // source text unchanged.
    return QCoreApplication::translate("TBB2", source);
}

QFrame *MakeBevel(QWidget *parent, const QString &name, int y) {
    auto *bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, y, 345, 2);
    return bevel;
}

} // namespace

TBB2::TBB2(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BB2"));
    setWindowTitle(QStringLiteral(" 关于"));
    setFont(SongTi(12));
    setFixedSize(361, 277);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Bevel1 = MakeBevel(this, QStringLiteral("Bevel1"), 4);

    aboutms = new QTextEdit(this);
    aboutms->setObjectName(QStringLiteral("aboutms"));
    aboutms->setGeometry(8, 8, 345, 233);
    aboutms->setFont(SongTi(14));
    aboutms->setFrameShape(QFrame::NoFrame);
    aboutms->setReadOnly(true);
    aboutms->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    aboutms->setFocusPolicy(Qt::NoFocus);
    aboutms->setAcceptRichText(false);
    // The box shows its lines on the dialog's own background.
    aboutms->viewport()->setAutoFillBackground(false);
    aboutms->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));

    Bevel8 = MakeBevel(this, QStringLiteral("Bevel8"), 243);

    Label1 = new QLabel(aboutText("使用 Quirvo 电子书编译器创建"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 253, 250, 16);
    // Disabled, so the style draws it greyed out.
    Label1->setEnabled(false);

    Button1 = new QPushButton(QStringLiteral("关闭"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(278, 249, 75, 24);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TBB2::Button1Click);
}

QStringList TBB2::AboutLines(const Info &info) {
    // toStdString yields UTF-8 and fromStdString reads UTF-8 back, so non-ASCII text survives the
    // round trip.
    const auto bytes = [](const QString &text) { return text.toStdString(); };
    QStringList lines;
    for (const std::string &line :
         reader::AboutLines({bytes(info.title), bytes(info.enumber), bytes(info.author),
                             bytes(info.web), bytes(info.email), bytes(info.about)}))
        lines << QString::fromStdString(line);
    return lines;
}

void TBB2::Fill(const QString &boxCaption, const QString &closeCaption, const Info &info) {
    Button1->setText(closeCaption);
    setWindowTitle(boxCaption);
    aboutms->clear();
    // Joining with newlines makes each line one text block, which the centring below and lines()
    // both work on.
    aboutms->setPlainText(AboutLines(info).join(QLatin1Char('\n')));
    QTextCursor cursor(aboutms->document());
    // Selecting the whole document lets one merge centre every block, and merging keeps each
    // block's other format settings.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

QStringList TBB2::lines() const {
    QStringList result;
    // Walks text blocks rather than wrapped screen lines, so a long line comes back whole.
    for (QTextBlock block = aboutms->document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

void TBB2::Button1Click() {
    accept();
}

} // namespace ebook
