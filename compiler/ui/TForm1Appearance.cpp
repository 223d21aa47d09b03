// The "自定义" tab: toolbar and buttons pages, and their hold on the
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

#include "Colours.h"
#include "PageKit.h"
#include "PreviewDescription.h"
#include "TForm2.h"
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

QFrame *swatch(const char *name) {
    auto *frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::Box);
    frame->setFixedSize(40, 20);
    frame->setAutoFillBackground(true);
    return frame;
}

} // namespace

QWidget *TForm1::buildToolbarPage() {
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ToolbarPage"));
    auto *layout = pageLayout(page);
    auto *row1 = new QHBoxLayout;

    QBoxLayout *barBody = nullptr;
    row1->addWidget(
        group(uiText("工具栏"), helpButton("SpeedButton30", "Image25"), &barBody));
    hide_toolbar = check("hide_toolbar", uiText("隐藏工具栏"));
    barBody->addWidget(hide_toolbar);
    barBody->addStretch(1);

    QBoxLayout *placeBody = nullptr;
    row1->addWidget(
        group(uiText("工具栏布置"), helpButton("SpeedButton31", "Image24"), &placeBody));
    toolP1 = radio("toolP1", uiText("顶端"));
    toolP2 = radio("toolP2", uiText("底端"));
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(toolP1);
    placeRow->addWidget(toolP2);
    placeBody->addLayout(placeRow);
    placeBody->addStretch(1);

    QGridLayout *colourBody = nullptr;
    row1->addWidget(gridGroup(uiText("工具栏颜色"), helpButton("SpeedButton33", "Image23"),
                              &colourBody));
    ShapeBack = swatch("ShapeBack");
    ShapeText = swatch("ShapeText");
    auto *backButton = button("dxButton10", uiText("背景颜色"));
    auto *textButton = button("dxButton9", uiText("文本颜色"));
    auto *colourDefault = button("dxButton11", uiText("默认"));
    colourBody->addWidget(ShapeBack, 0, 0);
    colourBody->addWidget(backButton, 0, 1);
    colourBody->addWidget(ShapeText, 1, 0);
    colourBody->addWidget(textButton, 1, 1);
    colourBody->addWidget(colourDefault, 2, 1);
    layout->addLayout(row1);

    QGridLayout *logoBody = nullptr;
    layout->addWidget(
        gridGroup(uiText("工具栏徽标"), helpButton("SpeedButton32", "Image22"), &logoBody),
        1);
    auto *logoBox = new QWidget;
    logoBox->setObjectName(QStringLiteral("LogoBox"));
    logoBox->setFixedSize(160, 60);
    default_logo = new QLabel(logoBox);
    default_logo->setObjectName(QStringLiteral("default_logo"));
    default_logo->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/logo.png")));
    default_logo->setGeometry(0, 0, 160, 60);
    default_logo->setAlignment(Qt::AlignCenter);
    Custom_Logo = new QLabel(logoBox);
    Custom_Logo->setObjectName(QStringLiteral("Custom_Logo"));
    Custom_Logo->setGeometry(0, 0, 160, 60);
    Custom_Logo->setAlignment(Qt::AlignCenter);
    Custom_Logo->hide();
    Logo_hide = new QLabel(logoBox);
    Logo_hide->setObjectName(QStringLiteral("Logo_hide"));
    Logo_hide->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/nologo.png")));
    Logo_hide->setGeometry(0, 0, 160, 60);
    Logo_hide->setAlignment(Qt::AlignCenter);
    Logo_hide->setAutoFillBackground(true);
    Logo_hide->hide();
    Def_logo = radio("Def_logo", QString(), page);
    Cus_logo = radio("Cus_logo", QString(), page);
    Def_logo->hide();
    Cus_logo->hide();
    logo_filename = edit("logo_filename", page);
    logo_filename->hide();
    logo_stretch = check("logo_stretch", QString(), page);
    logo_stretch->hide();
    No_logo = check("No_logo", uiText("隐藏徽标"));
    logo_url = edit("logo_url");
    logo_url->setToolTip(uiText("请输入完整的网址，包括 http:// 或 https://"));
    logo_urlLabel = buddyLabel(uiText("点击时打开网页:"), logo_url);
    auto *changeLogo = button("dxButton33", uiText("更改徽标"));
    auto *logoDefault = button("dxButton12", uiText("默认"));
    logoBody->addWidget(logoBox, 0, 0, 3, 1);
    logoBody->addWidget(changeLogo, 0, 1);
    logoBody->addWidget(logoDefault, 1, 1);
    logoBody->addWidget(No_logo, 2, 1);
    auto *urlRow = new QHBoxLayout;
    urlRow->addWidget(logo_urlLabel);
    urlRow->addWidget(logo_url, 1);
    logoBody->addLayout(urlRow, 3, 0, 1, 3);
    logoBody->setRowStretch(4, 1);
    logoBody->setColumnStretch(2, 1);

    auto *live = button("dxButton19b", uiText("实况预览窗口"));
    connect(live, &QPushButton::clicked, this, &TForm1::dxButton19Click);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(live);
    layout->addLayout(bottom);

    auto *g = new QButtonGroup(page);
    g->addButton(toolP1);
    g->addButton(toolP2);
    auto *logoGroup = new QButtonGroup(page);
    logoGroup->addButton(Def_logo);
    logoGroup->addButton(Cus_logo);

    connect(backButton, &QPushButton::clicked, this, [this] {
        const QColor c = m_dialogs->colour(this, toQColor(m_project->record.tb_backcolor.colour));
        if (!c.isValid())
            return;
        m_project->record.tb_backcolor.colour = fromQColor(c);
        paintSwatch(ShapeBack, c);
        updatePreview();
    });
    connect(textButton, &QPushButton::clicked, this, [this] {
        const QColor c = m_dialogs->colour(this, toQColor(m_project->record.tb_backcolor.fontColour));
        if (!c.isValid())
            return;
        m_project->record.tb_backcolor.fontColour = fromQColor(c);
        paintSwatch(ShapeText, c);
        updatePreview();
    });
    connect(colourDefault, &QPushButton::clicked, this, [this] {
        m_project->record.tb_backcolor.colour = ebook::kClBtnFace;
        m_project->record.tb_backcolor.fontColour = ebook::kClWindowText;
        paintSwatch(ShapeBack, toQColor(m_project->record.tb_backcolor.colour));
        paintSwatch(ShapeText, toQColor(m_project->record.tb_backcolor.fontColour));
        updatePreview();
    });
    connect(changeLogo, &QPushButton::clicked, this, &TForm1::dxButton33Click);
    connect(logoDefault, &QPushButton::clicked, this, [this] {
        Def_logo->setChecked(true);
        updatePreview();
    });
    return page;
}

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

    auto *live = button("dxButton19c", uiText("实况预览窗口"));
    connect(live, &QPushButton::clicked, this, &TForm1::dxButton19Click);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(live);
    layout->addLayout(bottom);

    for (int i = 0; i < 10; ++i)
        m_defaultPictures[i] =
            QPixmap(QStringLiteral(":/compiler/pictures/button%1.png").arg(i + 1));
    return page;
}

void TForm1::wireAppearance() {
    connect(hide_toolbar, &QCheckBox::clicked, this, &TForm1::updatePreview);
    connect(toolP1, &QRadioButton::clicked, this, &TForm1::updatePreview);
    connect(toolP2, &QRadioButton::clicked, this, &TForm1::updatePreview);
    connect(No_logo, &QCheckBox::toggled, this, [this](bool on) {
        Logo_hide->setVisible(on);
        updatePreview();
    });
    connect(logo_stretch, &QCheckBox::toggled, this, [this](bool on) {
        Custom_Logo->setScaledContents(on);
        updatePreview();
    });
    connect(Def_logo, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        logo_filename->setEnabled(false);
        Custom_Logo->hide();
        default_logo->show();
        logo_url->show();
        logo_urlLabel->show();
    });
    connect(Cus_logo, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        default_logo->hide();
        logo_filename->setEnabled(true);
        Custom_Logo->show();
    });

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
    preview.logo = logoPicture();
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

QPixmap TForm1::logoPicture() const {
    return Cus_logo->isChecked() ? m_customLogo : default_logo->pixmap();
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

void TForm1::dxButton33Click() {
    const auto [chosen, picture] = choosePicture();
    if (chosen.isEmpty())
        return;
    Cus_logo->setChecked(true);
    logo_filename->setText(chosen);
    m_customLogo = picture;
    Custom_Logo->setPixmap(m_customLogo);
    updatePreview();
}
