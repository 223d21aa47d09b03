#include "WindowPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>

#include "PageKit.h"
#include "ProjectBinding.h"
#include "UiText.h"
#include "compiler/core/project.h"

using namespace pagekit;

WindowPage::WindowPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_helpButton(context.helpButton) {
    setObjectName(QStringLiteral("WindowPage"));
    auto *layout = pageLayout(this);
    auto *row1 = new QHBoxLayout;
    auto *row2 = new QHBoxLayout;
    buildStyleAndSize(row1);
    buildStateAndIcons(row2);
    layout->addLayout(row1, 1);
    layout->addLayout(row2);
    connect(addLivePreviewButton(layout, "dxButton19"), &QPushButton::clicked, this,
            &WindowPage::livePreviewWanted);

    // Radio members of one group share a parent layout but not a parent widget.
    for (auto members :
         {std::initializer_list<QRadioButton *>{Bstyle1, Bstyle2, Bstyle3, Bstyle5, Bstyle6},
          std::initializer_list<QRadioButton *>{WSize1, WSize2, WSize3, WSize4},
          std::initializer_list<QRadioButton *>{win_normal, win_min, win_max}}) {
        auto *g = new QButtonGroup(this);
        for (QRadioButton *r : members)
            g->addButton(r);
    }
    wire();
}

void WindowPage::buildStyleAndSize(QHBoxLayout *row) {
    QBoxLayout *styleBody = nullptr;
    row->addWidget(
        group(uiText("窗口边框样式"), m_helpButton("SpeedButton17", "Image3"), &styleBody));
    Bstyle3 = radio("Bstyle3", uiText("大小可变"));
    Bstyle1 = radio("Bstyle1", uiText("无边框"));
    Bstyle2 = radio("Bstyle2", uiText("单个"));
    Bstyle5 = radio("Bstyle5", uiText("工具窗口"));
    Bstyle6 = radio("Bstyle6", uiText("大小可变工具窗口"));
    for (QRadioButton *r : {Bstyle3, Bstyle1, Bstyle2, Bstyle5, Bstyle6})
        styleBody->addWidget(r);
    styleBody->addStretch(1);

    QGridLayout *sizeBody = nullptr;
    row->addWidget(
        gridGroup(uiText("窗口大小"), m_helpButton("SpeedButton18", "Image8"), &sizeBody));
    WSize1 = radio("WSize1", uiText("小 (320 x 240)"));
    WSize2 = radio("WSize2", uiText("中 (640 x 480)"));
    WSize3 = radio("WSize3", uiText("大 (800 x 600)"));
    WSize4 = radio("WSize4", uiText("自定义"));
    Win_w2 = spin("Win_w2", 0, 9999);
    Win_h2 = spin("Win_h2", 0, 9999);
    Win_w2Label = buddyLabel(uiText("宽度:"), Win_w2);
    Win_h2Label = buddyLabel(uiText("高度:"), Win_h2);
    // The effective size, as the record keeps it; never shown.
    win_w = edit("win_w", this);
    win_h = edit("win_h", this);
    win_w->setMaxLength(4);
    win_h->setMaxLength(4);
    win_w->hide();
    win_h->hide();
    sizeBody->addWidget(WSize1, 0, 0, 1, 2);
    sizeBody->addWidget(WSize2, 1, 0, 1, 2);
    sizeBody->addWidget(WSize3, 2, 0, 1, 2);
    sizeBody->addWidget(WSize4, 3, 0, 1, 2);
    sizeBody->addWidget(Win_w2Label, 4, 0);
    sizeBody->addWidget(Win_w2, 4, 1);
    sizeBody->addWidget(Win_h2Label, 5, 0);
    sizeBody->addWidget(Win_h2, 5, 1);
    sizeBody->setRowStretch(6, 1);
}

void WindowPage::buildStateAndIcons(QHBoxLayout *row) {
    QBoxLayout *stateBody = nullptr;
    row->addWidget(group(uiText("窗口状态"), m_helpButton("SpeedButton27", "Image6"), &stateBody));
    win_normal = radio("win_normal", uiText("正常"));
    win_min = radio("win_min", uiText("最小化", "window state"));
    win_max = radio("win_max", uiText("最大化", "window state"));
    auto *stateRow = new QHBoxLayout;
    for (QRadioButton *r : {win_normal, win_min, win_max})
        stateRow->addWidget(r);
    stateBody->addLayout(stateRow);

    QBoxLayout *iconBody = nullptr;
    row->addWidget(
        group(uiText("窗口边框图标"), m_helpButton("SpeedButton29", "Image7"), &iconBody));
    BIcon1 = check("BIcon1", uiText("最小化", "title bar button"));
    BIcon2 = check("BIcon2", uiText("最大化", "title bar button"));
    BIcon3 = check("BIcon3", uiText("关闭"));
    auto *iconRow = new QHBoxLayout;
    for (QCheckBox *c : {BIcon1, BIcon2, BIcon3})
        iconRow->addWidget(c);
    iconBody->addLayout(iconRow);
}

void WindowPage::wire() {
    const std::pair<QRadioButton *, TForm2::Border> styles[] = {
        {Bstyle1, TForm2::Border::None},
        {Bstyle2, TForm2::Border::Single},
        {Bstyle3, TForm2::Border::Sizeable},
        {Bstyle5, TForm2::Border::ToolWindow},
        {Bstyle6, TForm2::Border::SizeableToolWindow}};
    for (const auto &[radioButton, border] : styles) {
        const TForm2::Border b = border;
        connect(radioButton, &QRadioButton::clicked, this, [this, b] { emit borderChosen(b); });
    }
    connect(BIcon1, &QCheckBox::clicked, this,
            [this](bool on) { emit frameButtonChanged(Qt::WindowMinimizeButtonHint, on); });
    connect(BIcon2, &QCheckBox::clicked, this,
            [this](bool on) { emit frameButtonChanged(Qt::WindowMaximizeButtonHint, on); });
    connect(BIcon3, &QCheckBox::clicked, this, [this](bool on) {
        BIcon1->setEnabled(on);
        BIcon2->setEnabled(on);
        emit frameButtonChanged(Qt::WindowCloseButtonHint, on);
    });
    connect(WSize4, &QRadioButton::toggled, this, &WindowPage::followCustomSize);

    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &WindowPage::changed);
    // The effective size is the record's rule: it follows the chosen size.
    connect(m_binding, &ProjectBinding::changed, this, [this](const QString &name) {
        static const QStringList sizeFields{QStringLiteral("WSize1"), QStringLiteral("WSize2"),
                                            QStringLiteral("WSize3"), QStringLiteral("WSize4"),
                                            QStringLiteral("Win_w2"), QStringLiteral("Win_h2")};
        if (!sizeFields.contains(name))
            return;
        m_project->record.SyncWindowSize();
        m_binding->show("win_w");
        m_binding->show("win_h");
    });
}

// The custom size fields are live only with the custom size chosen.
void WindowPage::followCustomSize(bool custom) {
    for (QWidget *w : {static_cast<QWidget *>(Win_w2), static_cast<QWidget *>(Win_h2),
                       static_cast<QWidget *>(Win_w2Label), static_cast<QWidget *>(Win_h2Label)})
        w->setEnabled(custom);
}

void WindowPage::showProject() {
    m_binding->show();
    followCustomSize(WSize4->isChecked());
    BIcon1->setEnabled(BIcon3->isChecked());
    BIcon2->setEnabled(BIcon3->isChecked());
}
