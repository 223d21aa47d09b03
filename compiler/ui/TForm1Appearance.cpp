// The "自定义" tab: the toolbar buttons page, and their hold on the
// live preview (the message, splash and bookmark pages are in TForm1Messages.cpp).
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

#include "PageKit.h"
#include "PreviewDescription.h"
#include "TForm2.h"
#include "ToolbarPage.h"
#include "TcompilerSplashForm.h"
#include "compiler/core/project.h"
#include "UiText.h"

using namespace pagekit;

namespace {
const char *const PictureFilter = "位图 (*.Bmp)  |*.bmp";

// Rows of the buttons page: reader button number (1-based) in page order.
constexpr int LeftColumn[5] = {1, 2, 5, 3, 4};
constexpr int RightColumn[5] = {10, 6, 7, 8, 9};

struct ButtonRow {
    const char *shown, *label, *picture, *defaultButton, *caption;
};
// Index = button number - 1.
constexpr ButtonRow Rows[10] = {
    {"vT1", "Bl1", "SpeedButton21", "dxButton23", "后退"},
    {"vT2", "Bl2", "SpeedButton22", "dxButton24", "前进"},
    {"Vt3", "Bl3", "SpeedButton24", "dxButton26", "刷新"},
    {"vT4", "Bl4", "SpeedButton23", "dxButton27", "主页"},
    {"vT5", "Bl5", "SpeedButton25", "dxButton25", "停止"},
    {"vT6", "Bl6", "SpeedButton26", "dxButton28", "搜索"},
    {"vT7", "Bl7", "SpeedButton20", "dxButton29", "打印"},
    {"vT8", "Bl8", "SpeedButton48", "dxButton30", "关于"},
    {"vT9", "Bl9", "SpeedButton19", "dxButton31", "退出"},
    {"Vt10", "Bl10", "SpeedButton1", "dxButton32", "目录"},
};

} // namespace

QWidget *TForm1::buildButtonsPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ButtonsPage"));
    auto *layout = pageLayout(page);

    QGridLayout *grid = nullptr;
    layout->addWidget(
        gridGroup(uiText("按钮设置"), helpButton("SpeedButton34", "Image9"), &grid));
    auto addRow = [this, grid](int number, int row, int column) {
        const ButtonRow &spec = Rows[number - 1];
        const int i = number - 1;
        shownBox[i] = check(spec.shown, QString());
        shownBox[i]->setToolTip(uiText("显示按钮"));
        labelEdit[i] = edit(spec.label);
        labelEdit[i]->setFixedWidth(120);
        pictureButton[i] = new QToolButton;
        pictureButton[i]->setObjectName(QString::fromLatin1(spec.picture));
        pictureButton[i]->setFixedSize(28, 26);
        pictureButton[i]->setIconSize(QSize(16, 16));
        pictureButton[i]->setToolTip(uiText("更改图片"));
        auto *reset = button(spec.defaultButton, uiText("默认"));
        reset->setFixedWidth(52);
        const int c = column * 5;
        grid->addWidget(shownBox[i], row, c);
        grid->addWidget(labelEdit[i], row, c + 1);
        grid->addWidget(pictureButton[i], row, c + 2);
        grid->addWidget(reset, row, c + 3);
        connect(shownBox[i], &QCheckBox::clicked, this, &TForm1::updatePreview);
        connect(labelEdit[i], &QLineEdit::textChanged, this, &TForm1::updatePreview);
        connect(pictureButton[i], &QToolButton::clicked, this,
                [this, number] { chooseButtonPicture(number); });
        connect(reset, &QPushButton::clicked, this, [this, number] { defaultButton(number); });
    };
    for (int row = 0; row < 5; ++row) {
        addRow(LeftColumn[row], row, 0);
        addRow(RightColumn[row], row, 1);
    }
    grid->setColumnMinimumWidth(4, 24);
    grid->setColumnStretch(9, 1);

    QGridLayout *sizeBody = nullptr;
    layout->addWidget(
        gridGroup(uiText("按钮大小"), helpButton("SpeedButton35", "Image10"), &sizeBody));
    buttonheight = spin("buttonheight", 0, 100);
    buttonwidth = spin("buttonwidth", 0, 100);
    auto *sizeDefault = button("dxButton36", uiText("默认"));
    sizeBody->addWidget(buddyLabel(uiText("高度:"), buttonheight), 0, 0);
    sizeBody->addWidget(buttonheight, 0, 1);
    sizeBody->addWidget(buddyLabel(uiText("宽度:"), buttonwidth), 0, 2);
    sizeBody->addWidget(buttonwidth, 0, 3);
    sizeBody->addWidget(sizeDefault, 0, 4);
    sizeBody->setColumnStretch(5, 1);
    connect(buttonheight, &QSpinBox::valueChanged, this, &TForm1::updatePreview);
    connect(buttonwidth, &QSpinBox::valueChanged, this, &TForm1::updatePreview);
    connect(sizeDefault, &QPushButton::clicked, this, [this] {
        buttonheight->setValue(45);
        buttonwidth->setValue(48);
        updatePreview();
    });
    layout->addStretch(1);

    connect(addLivePreviewButton(layout, "dxButton19c"), &QPushButton::clicked, this,
            &TForm1::dxButton19Click);

    for (int i = 0; i < 10; ++i)
        m_defaultPictures[i] =
            QPixmap(QStringLiteral(":/compiler/pictures/button%1.png").arg(i + 1));
    return page;
}

void TForm1::wireAppearance() {
    // A key press in a size field refreshes before the character lands.
    buttonheight->installEventFilter(this);
    buttonwidth->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == buttonheight || watched == buttonwidth) && event->type() == QEvent::KeyPress)
        updatePreview();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::updatePreview() {
    if (!m_preview)
        return;
    PreviewDescription preview;
    preview.record = &m_project->record;
    for (int n = 1; n <= 10; ++n)
        preview.buttonPictures[static_cast<std::size_t>(n - 1)] = buttonPicture(n);
    preview.logo = m_toolbar->logoPicture();
    m_preview->updatemyform(preview);
}

void TForm1::dxButton19Click() {
    if (!m_preview)
        return;
    if (m_preview->isVisible()) {
        m_preview->hide();
        return;
    }
    if (!m_previewPlaced) {
        // Centred on the main window the first time it shows.
        m_preview->move(frameGeometry().center() - m_preview->rect().center());
        m_previewPlaced = true;
    }
    m_preview->show();
    updatePreview();
}

QPixmap TForm1::buttonPicture(int button) const {
    return pictureButton[button - 1]->icon().pixmap(QSize(16, 16));
}

// The picture dialog of the appearance pages. The chosen file and its picture;
// an empty path when cancelled or when the file is no picture (said in a message).
std::pair<QString, QPixmap> TForm1::choosePicture() {
    const QString chosen =
        m_dialogs->openFile(this, QString(), m_programFolder, uiText(PictureFilter));
    if (chosen.isEmpty())
        return {};
    QImageReader reader(chosen);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        m_dialogs->message(this, chosen + QStringLiteral(": ") + reader.errorString(),
                           Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return {};
    }
    return {chosen, QPixmap::fromImage(picture)};
}

void TForm1::chooseButtonPicture(int button) {
    QApplication::processEvents();
    const auto [chosen, picture] = choosePicture();
    if (!chosen.isEmpty()) {
        m_project->record.ButtonImage(button) = chosen.toStdString();
        pictureButton[button - 1]->setIcon(QIcon(picture));
    }
    updatePreview();
}

void TForm1::defaultButton(int button) {
    const int i = button - 1;
    pictureButton[i]->setIcon(QIcon(m_defaultPictures[i]));
    m_project->record.ButtonImage(button).clear();
    labelEdit[i]->setText(QString::fromUtf8(Rows[i].caption));
    updatePreview();
}
