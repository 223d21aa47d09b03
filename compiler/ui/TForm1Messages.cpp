// The "自定义" tab's splash and bookmark pages.
#include "TForm1.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "Colours.h"
#include "PageKit.h"
#include "PreviewDescription.h"
#include "TForm2.h"
#include "TcompilerSplashForm.h"
#include "compiler/core/project.h"
#include "UiText.h"

using namespace pagekit;

namespace {
// Arrows beside an edit that holds the number itself: no text of its own.
class UpDownArrows : public QSpinBox {
  public:
    // A spin box with its own edit hidden, leaving only the 18-pixel arrows; the number is shown
    // in a separate QLineEdit beside it.
    UpDownArrows() {
        lineEdit()->hide();
        setFixedWidth(18);
    }
};

QSpinBox *upDown(const char *name, int low, int high, int step = 1) {
    auto *box = new UpDownArrows;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}
} // namespace

QWidget *TForm1::buildSplashPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SplashPage"));
    auto *layout = pageLayout(page);
    QGridLayout *body = nullptr;
    layout->addWidget(
        gridGroup(uiText("闪屏"), helpButton("SpeedButton38", "Image12"), &body), 1);
    vsplashTime = edit("vsplashTime");
    vsplashTime->setFixedWidth(60);
    // The splash delay ranges from 0 to 50 seconds, in steps of 1.
    UpDown3 = upDown("UpDown3", 0, 50);
    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(0);
    timeRow->addWidget(buddyLabel(uiText("延迟时间(&Y):"), vsplashTime));
    timeRow->addSpacing(Spacing);
    timeRow->addWidget(vsplashTime);
    timeRow->addWidget(UpDown3);
    timeRow->addSpacing(Spacing);
    timeRow->addWidget(new QLabel(uiText("秒")));
    timeRow->addStretch(1);

    // The frame shows "无" until the child label, inset by 1 pixel to 298x188, covers it with a
    // picture stretched to fit.
    auto *frame = new QLabel(uiText("无"));
    frame->setObjectName(QStringLiteral("SplashPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAlignment(Qt::AlignCenter);
    frame->setFixedSize(300, 190);
    vSplashIMG = new QLabel(frame);
    vSplashIMG->setObjectName(QStringLiteral("vSplashIMG"));
    vSplashIMG->setScaledContents(true);
    vSplashIMG->setGeometry(1, 1, 298, 188);
    // The checkbox and the file-name edit are hidden state holders, parented to the page but kept
    // out of the layout.
    vSplashS = check("vSplashS", QString(), page);
    vSplashS->hide();
    splashlogo_filename = edit("splashlogo_filename", page);
    splashlogo_filename->hide();
    auto *load = button("dxButton3", uiText("加载图像"));
    auto *clear = button("dxButton5", uiText("清空图像"));
    splashPreviewButton = button("dxButton6", uiText("预览"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(clear);
    buttons->addWidget(splashPreviewButton);
    buttons->addStretch(1);

    body->addLayout(timeRow, 0, 0, 1, 2);
    body->addWidget(frame, 1, 0);
    body->addLayout(buttons, 1, 1);
    body->setColumnStretch(2, 1);
    body->setRowStretch(2, 1);

    connect(load, &QPushButton::clicked, this, &TForm1::dxButton3Click);
    connect(clear, &QPushButton::clicked, this, &TForm1::dxButton5Click);
    connect(splashPreviewButton, &QPushButton::clicked, this, &TForm1::dxButton6Click);
    // The arrows and the edit are kept in step both ways. The reverse path runs through
    // numberCheck, which sets the spin box with its signals blocked, so the two never loop.
    connect(UpDown3, &QSpinBox::valueChanged, this,
            [this](int value) { vsplashTime->setText(QString::number(value)); });
    connect(vsplashTime, &QLineEdit::textChanged, this,
            [this] { numberCheck(vsplashTime, UpDown3); });
    return page;
}

QWidget *TForm1::buildBookmarkPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("BookmarkPage"));
    auto *layout = pageLayout(page);
    QBoxLayout *body = nullptr;
    layout->addWidget(
        group(uiText("永久书签"), helpButton("SpeedButton39", "Image13"), &body));
    BookLast_no = radio("BookLast_no", uiText("总是加载主页"));
    BookLast_yes = radio("BookLast_yes", uiText("加载最后查看的页面"));
    body->addWidget(BookLast_no);
    body->addWidget(BookLast_yes);

    // Kept only for the project file: never shown.
    autoplayPanel = new QGroupBox(uiText(" 自动页面显示 "), page);
    autoplayPanel->setObjectName(QStringLiteral("AutoplayGroup"));
    Autoplay = check("Autoplay", uiText("自动播放"), autoplayPanel);
    autoplay_interval = edit("autoplay_interval", autoplayPanel);
    // The interval ranges from 0 to 32000, and each arrow click moves it by 5.
    UpDown4 = upDown("UpDown4", 0, 32000, 5);
    UpDown4->setParent(autoplayPanel);
    autoplayPanel->hide();
    layout->addStretch(1);

    connect(UpDown4, &QSpinBox::valueChanged, this,
            [this](int value) { autoplay_interval->setText(QString::number(value)); });
    connect(autoplay_interval, &QLineEdit::textChanged, this,
            [this] { numberCheck(autoplay_interval, UpDown4); });
    return page;
}

void TForm1::dxButton3Click() {
    // An empty name means no picture was chosen, and the current splash is left unchanged.
    const auto [chosen, picture] = choosePicture();
    if (chosen.isEmpty())
        return;
    splashlogo_filename->setText(chosen);
    vSplashIMG->setPixmap(picture);
    vSplashS->setChecked(true);
    splashPreviewButton->setEnabled(true);
}

void TForm1::dxButton5Click() {
    splashlogo_filename->clear();
    vSplashS->setChecked(false);
    vSplashIMG->clear();
    splashPreviewButton->setEnabled(false);
}

void TForm1::dxButton6Click() {
    // Preview does nothing without a splash file name or without a splash form.
    if (splashlogo_filename->text().isEmpty() || !m_splash)
        return;
    m_splash->showPicture(vSplashIMG->pixmap(), this);
}

// Accepts only a non-empty run of ASCII digits. Anything else, including an empty field, brings a
// warning and resets the field to "0".
void TForm1::numberCheck(QLineEdit *field, QSpinBox *upDown) {
    const QString text = field->text();
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits) {
        m_dialogs->message(this, uiText("请只输入数字！"), Dialogs::Icon::Warning,
                           Dialogs::Buttons::Ok);
        // Signals are blocked during the reset so that textChanged does not run numberCheck again
        // on "0".
        const QSignalBlocker quiet(field);
        field->setText(QStringLiteral("0"));
        field->selectAll();
    }
    const QSignalBlocker quiet(upDown);
    // Only the first 9 digits are read, so toInt cannot overflow int. For example, "1234567890123"
    // reads as 123456789. setValue then clamps to the box's range, so this example gives 50 on
    // UpDown3; blocking stops valueChanged from rewriting the field.
    upDown->setValue(field->text().left(9).toInt());
}
