#include "BookmarkPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "PageKit.h"
#include "ProjectBinding.h"
#include "UiText.h"
#include "compiler/core/project.h"

using namespace pagekit;

BookmarkPage::BookmarkPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_dialogs(context.dialogs) {
    setObjectName(QStringLiteral("BookmarkPage"));
    auto *layout = pageLayout(this);
    QBoxLayout *body = nullptr;
    layout->addWidget(
        group(uiText("永久书签"), context.helpButton("SpeedButton39", "Image13"), &body));
    BookLast_no = radio("BookLast_no", uiText("总是加载主页"));
    BookLast_yes = radio("BookLast_yes", uiText("加载最后查看的页面"));
    body->addWidget(BookLast_no);
    body->addWidget(BookLast_yes);

    // Kept only for the project file: never shown.
    autoplayPanel = new QGroupBox(uiText(" 自动页面显示 "), this);
    autoplayPanel->setObjectName(QStringLiteral("AutoplayGroup"));
    Autoplay = check("Autoplay", uiText("自动播放"), autoplayPanel);
    autoplay_interval = edit("autoplay_interval", autoplayPanel);
    UpDown4 = upDown("UpDown4", 0, 32000, 5);
    UpDown4->setParent(autoplayPanel);
    autoplayPanel->hide();
    layout->addStretch(1);

    connect(UpDown4, &QSpinBox::valueChanged, this,
            [this](int value) { autoplay_interval->setText(QString::number(value)); });
    connect(autoplay_interval, &QLineEdit::textChanged, this,
            [this] { numberCheck(*m_dialogs, autoplay_interval, UpDown4); });
    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &BookmarkPage::changed);
}

void BookmarkPage::showProject() {
    m_binding->show();
    UpDown4->setValue(autoplay_interval->text().left(9).toInt());
}
