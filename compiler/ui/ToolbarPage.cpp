#include "ToolbarPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Colours.h"
#include "Dialogs.h"
#include "PageKit.h"
#include "ProjectBinding.h"
#include "UiText.h"
#include "compiler/core/project.h"

using namespace pagekit;

namespace {
QFrame *swatch(const char *name) {
    auto *frame = new QFrame;
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::Box);
    frame->setFixedSize(40, 20);
    frame->setAutoFillBackground(true);
    return frame;
}

QLabel *logoLayer(const char *name, QWidget *box) {
    auto *label = new QLabel(box);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(0, 0, 160, 60);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
} // namespace

ToolbarPage::ToolbarPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_dialogs(context.dialogs),
      m_helpButton(context.helpButton), m_choosePicture(context.choosePicture) {
    setObjectName(QStringLiteral("ToolbarPage"));
    auto *layout = pageLayout(this);
    buildBar(layout);
    buildLogo(layout);

    connect(addLivePreviewButton(layout, "dxButton19b"), &QPushButton::clicked, this,
            &ToolbarPage::livePreviewWanted);

    auto *g = new QButtonGroup(this);
    g->addButton(toolP1);
    g->addButton(toolP2);
    auto *logoGroup = new QButtonGroup(this);
    logoGroup->addButton(Def_logo);
    logoGroup->addButton(Cus_logo);
    wire();
}

void ToolbarPage::buildBar(QVBoxLayout *layout) {
    auto *row1 = new QHBoxLayout;
    QBoxLayout *barBody = nullptr;
    row1->addWidget(group(uiText("工具栏"), m_helpButton("SpeedButton30", "Image25"), &barBody));
    hide_toolbar = check("hide_toolbar", uiText("隐藏工具栏"));
    barBody->addWidget(hide_toolbar);
    barBody->addStretch(1);

    QBoxLayout *placeBody = nullptr;
    row1->addWidget(
        group(uiText("工具栏布置"), m_helpButton("SpeedButton31", "Image24"), &placeBody));
    toolP1 = radio("toolP1", uiText("顶端"));
    toolP2 = radio("toolP2", uiText("底端"));
    auto *placeRow = new QHBoxLayout;
    placeRow->addWidget(toolP1);
    placeRow->addWidget(toolP2);
    placeBody->addLayout(placeRow);
    placeBody->addStretch(1);

    QGridLayout *colourBody = nullptr;
    row1->addWidget(
        gridGroup(uiText("工具栏颜色"), m_helpButton("SpeedButton33", "Image23"), &colourBody));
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

    connect(backButton, &QPushButton::clicked, this, [this] { pickColour(false); });
    connect(textButton, &QPushButton::clicked, this, [this] { pickColour(true); });
    connect(colourDefault, &QPushButton::clicked, this, [this] {
        m_project->record.tb_backcolor.colour = ebook::kClBtnFace;
        m_project->record.tb_backcolor.fontColour = ebook::kClWindowText;
        showColours();
        emit previewChanged();
    });
}

void ToolbarPage::buildLogo(QVBoxLayout *layout) {
    QGridLayout *logoBody = nullptr;
    layout->addWidget(
        gridGroup(uiText("工具栏徽标"), m_helpButton("SpeedButton32", "Image22"), &logoBody), 1);
    auto *logoBox = new QWidget;
    logoBox->setObjectName(QStringLiteral("LogoBox"));
    logoBox->setFixedSize(160, 60);
    default_logo = logoLayer("default_logo", logoBox);
    default_logo->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/logo.png")));
    Custom_Logo = logoLayer("Custom_Logo", logoBox);
    Custom_Logo->hide();
    Logo_hide = logoLayer("Logo_hide", logoBox);
    Logo_hide->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/nologo.png")));
    Logo_hide->setAutoFillBackground(true);
    Logo_hide->hide();
    // The record's logo choice and file; kept, never shown.
    Def_logo = radio("Def_logo", QString(), this);
    Cus_logo = radio("Cus_logo", QString(), this);
    Def_logo->hide();
    Cus_logo->hide();
    logo_filename = edit("logo_filename", this);
    logo_filename->hide();
    logo_stretch = check("logo_stretch", QString(), this);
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

    connect(changeLogo, &QPushButton::clicked, this, &ToolbarPage::dxButton33Click);
    connect(logoDefault, &QPushButton::clicked, this, [this] {
        Def_logo->setChecked(true);
        emit previewChanged();
    });
}

void ToolbarPage::wire() {
    connect(hide_toolbar, &QCheckBox::clicked, this, &ToolbarPage::previewChanged);
    connect(toolP1, &QRadioButton::clicked, this, &ToolbarPage::previewChanged);
    connect(toolP2, &QRadioButton::clicked, this, &ToolbarPage::previewChanged);
    connect(No_logo, &QCheckBox::toggled, this, [this](bool on) {
        Logo_hide->setVisible(on);
        emit previewChanged();
    });
    connect(logo_stretch, &QCheckBox::toggled, this, [this](bool on) {
        Custom_Logo->setScaledContents(on);
        emit previewChanged();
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
    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &ToolbarPage::changed);
}

void ToolbarPage::pickColour(bool text) {
    ebook::ColourValue &field =
        text ? m_project->record.tb_backcolor.fontColour : m_project->record.tb_backcolor.colour;
    const QColor c = m_dialogs->colour(this, toQColor(field));
    if (!c.isValid())
        return;
    field = fromQColor(c);
    paintSwatch(text ? ShapeText : ShapeBack, c);
    emit previewChanged();
}

void ToolbarPage::showColours() {
    paintSwatch(ShapeBack, toQColor(m_project->record.tb_backcolor.colour));
    paintSwatch(ShapeText, toQColor(m_project->record.tb_backcolor.fontColour));
}

void ToolbarPage::dxButton33Click() {
    const auto [chosen, picture] = m_choosePicture();
    if (chosen.isEmpty())
        return;
    Cus_logo->setChecked(true);
    logo_filename->setText(chosen);
    m_customLogo = picture;
    Custom_Logo->setPixmap(m_customLogo);
    emit previewChanged();
}

QPixmap ToolbarPage::logoPicture() const {
    return Cus_logo->isChecked() ? m_customLogo : default_logo->pixmap();
}

void ToolbarPage::showProject(const QPixmap &customLogo) {
    m_binding->show();
    showColours();
    default_logo->setVisible(!Cus_logo->isChecked());
    logo_filename->setEnabled(Cus_logo->isChecked());
    Custom_Logo->setVisible(Cus_logo->isChecked());
    Custom_Logo->setScaledContents(logo_stretch->isChecked());
    Logo_hide->setVisible(No_logo->isChecked());
    m_customLogo = customLogo;
    Custom_Logo->setPixmap(m_customLogo);
}
