#include "ButtonsPage.h"

#include <QApplication>
#include <QIcon>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "PageKit.h"
#include "ProjectBinding.h"
#include "UiText.h"
#include "compiler/core/project_defaults.h"
#include "compiler/core/project.h"

using namespace pagekit;

namespace {
// Rows of the page: reader button number (1-based) in page order.
constexpr int LeftColumn[5] = {1, 2, 5, 3, 4};
constexpr int RightColumn[5] = {10, 6, 7, 8, 9};

struct ButtonRow {
    const char *shown, *label, *picture, *defaultButton;
};
// Index = button number - 1.
constexpr ButtonRow Rows[10] = {
    {"vT1", "Bl1", "SpeedButton21", "dxButton23"}, {"vT2", "Bl2", "SpeedButton22", "dxButton24"},
    {"Vt3", "Bl3", "SpeedButton24", "dxButton26"}, {"vT4", "Bl4", "SpeedButton23", "dxButton27"},
    {"vT5", "Bl5", "SpeedButton25", "dxButton25"}, {"vT6", "Bl6", "SpeedButton26", "dxButton28"},
    {"vT7", "Bl7", "SpeedButton20", "dxButton29"}, {"vT8", "Bl8", "SpeedButton48", "dxButton30"},
    {"vT9", "Bl9", "SpeedButton19", "dxButton31"}, {"Vt10", "Bl10", "SpeedButton1", "dxButton32"},
};
} // namespace

ButtonsPage::ButtonsPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_helpButton(context.helpButton),
      m_choosePicture(context.choosePicture) {
    setObjectName(QStringLiteral("ButtonsPage"));
    auto *layout = pageLayout(this);
    buildRows(layout);
    buildSize(layout);
    layout->addStretch(1);
    connect(addLivePreviewButton(layout, "dxButton19c"), &QPushButton::clicked, this,
            &ButtonsPage::livePreviewWanted);

    // Through QIcon, which takes the "@2x" picture on a screen that needs it.
    for (int i = 0; i < 10; ++i)
        m_defaultPictures[static_cast<std::size_t>(i)] =
            QIcon(QStringLiteral(":/compiler/pictures/button%1.png").arg(i + 1))
                .pixmap(QSize(16, 16), qApp->devicePixelRatio());
    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &ButtonsPage::changed);
}

void ButtonsPage::buildRows(QVBoxLayout *layout) {
    QGridLayout *grid = nullptr;
    layout->addWidget(
        gridGroup(uiText("按钮设置"), m_helpButton("SpeedButton34", "Image9"), &grid));
    auto addRow = [this, grid](int number, int row, int column) {
        const ButtonRow &spec = Rows[number - 1];
        const auto i = static_cast<std::size_t>(number - 1);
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
        connect(shownBox[i], &QCheckBox::clicked, this, &ButtonsPage::previewChanged);
        connect(labelEdit[i], &QLineEdit::textChanged, this, &ButtonsPage::previewChanged);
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
}

void ButtonsPage::buildSize(QVBoxLayout *layout) {
    QGridLayout *sizeBody = nullptr;
    layout->addWidget(
        gridGroup(uiText("按钮大小"), m_helpButton("SpeedButton35", "Image10"), &sizeBody));
    buttonheight = spin("buttonheight", 0, 100);
    buttonwidth = spin("buttonwidth", 0, 100);
    auto *sizeDefault = button("dxButton36", uiText("默认"));
    sizeBody->addWidget(buddyLabel(uiText("高度:"), buttonheight), 0, 0);
    sizeBody->addWidget(buttonheight, 0, 1);
    sizeBody->addWidget(buddyLabel(uiText("宽度:"), buttonwidth), 0, 2);
    sizeBody->addWidget(buttonwidth, 0, 3);
    sizeBody->addWidget(sizeDefault, 0, 4);
    sizeBody->setColumnStretch(5, 1);
    connect(buttonheight, &QSpinBox::valueChanged, this, &ButtonsPage::previewChanged);
    connect(buttonwidth, &QSpinBox::valueChanged, this, &ButtonsPage::previewChanged);
    connect(sizeDefault, &QPushButton::clicked, this, [this] {
        buttonheight->setValue(45);
        buttonwidth->setValue(48);
        emit previewChanged();
    });
    // A key press in a size field refreshes before the character lands.
    buttonheight->installEventFilter(this);
    buttonwidth->installEventFilter(this);
}

bool ButtonsPage::eventFilter(QObject *watched, QEvent *event) {
    if ((watched == buttonheight || watched == buttonwidth) && event->type() == QEvent::KeyPress)
        emit previewChanged();
    return QWidget::eventFilter(watched, event);
}

QPixmap ButtonsPage::buttonPicture(int button) const {
    return pictureButton[static_cast<std::size_t>(button - 1)]->icon().pixmap(QSize(16, 16));
}

void ButtonsPage::chooseButtonPicture(int button) {
    QApplication::processEvents();
    const auto [chosen, picture] = m_choosePicture();
    if (!chosen.isEmpty()) {
        m_project->record.ButtonImage(button) = chosen.toStdString();
        pictureButton[static_cast<std::size_t>(button - 1)]->setIcon(QIcon(picture));
    }
    emit previewChanged();
}

void ButtonsPage::defaultButton(int button) {
    const auto i = static_cast<std::size_t>(button - 1);
    pictureButton[i]->setIcon(QIcon(m_defaultPictures[i]));
    m_project->record.ButtonImage(button).clear();
    // The default caption in the author's interface language, as New gives it.
    labelEdit[i]->setText(logicText(ebook::compiler::DefaultButtonLabel(button)));
    emit previewChanged();
}

void ButtonsPage::showProject(const Pictures &custom) {
    m_binding->show();
    for (std::size_t i = 0; i < custom.size(); ++i)
        pictureButton[i]->setIcon(QIcon(custom[i].isNull() ? m_defaultPictures[i] : custom[i]));
}
