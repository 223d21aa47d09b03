#include "SplashPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "PageKit.h"
#include "ProjectBinding.h"
#include "TcompilerSplashForm.h"
#include "UiText.h"
#include "compiler/core/project.h"

using namespace pagekit;

SplashPage::SplashPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_dialogs(context.dialogs),
      m_choosePicture(context.choosePicture) {
    setObjectName(QStringLiteral("SplashPage"));
    auto *layout = pageLayout(this);
    QGridLayout *body = nullptr;
    layout->addWidget(
        gridGroup(uiText("闪屏"), context.helpButton("SpeedButton38", "Image12"), &body), 1);
    vsplashTime = edit("vsplashTime");
    vsplashTime->setFixedWidth(60);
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

    auto *frame = new QLabel(uiText("无"));
    frame->setObjectName(QStringLiteral("SplashPanel"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAlignment(Qt::AlignCenter);
    frame->setFixedSize(300, 190);
    vSplashIMG = new QLabel(frame);
    vSplashIMG->setObjectName(QStringLiteral("vSplashIMG"));
    vSplashIMG->setScaledContents(true);
    vSplashIMG->setGeometry(1, 1, 298, 188);
    // The record's picture choice and file; kept, never shown.
    vSplashS = check("vSplashS", QString(), this);
    vSplashS->hide();
    splashlogo_filename = edit("splashlogo_filename", this);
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

    connect(load, &QPushButton::clicked, this, &SplashPage::dxButton3Click);
    connect(clear, &QPushButton::clicked, this, &SplashPage::dxButton5Click);
    connect(splashPreviewButton, &QPushButton::clicked, this, &SplashPage::dxButton6Click);
    connect(UpDown3, &QSpinBox::valueChanged, this,
            [this](int value) { vsplashTime->setText(QString::number(value)); });
    connect(vsplashTime, &QLineEdit::textChanged, this,
            [this] { numberCheck(*m_dialogs, vsplashTime, UpDown3); });
    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &SplashPage::changed);
}

void SplashPage::dxButton3Click() {
    const auto [chosen, picture] = m_choosePicture();
    if (chosen.isEmpty())
        return;
    splashlogo_filename->setText(chosen);
    vSplashIMG->setPixmap(picture);
    vSplashS->setChecked(true);
    splashPreviewButton->setEnabled(true);
}

void SplashPage::dxButton5Click() {
    splashlogo_filename->clear();
    vSplashS->setChecked(false);
    vSplashIMG->clear();
    splashPreviewButton->setEnabled(false);
}

void SplashPage::dxButton6Click() {
    if (splashlogo_filename->text().isEmpty() || !m_splash)
        return;
    m_splash->showPicture(vSplashIMG->pixmap(), window());
}

void SplashPage::showProject(const QPixmap &picture, bool previewEnabled) {
    m_binding->show();
    UpDown3->setValue(vsplashTime->text().left(9).toInt());
    vSplashIMG->setPixmap(picture);
    splashPreviewButton->setEnabled(previewEnabled);
}
