#include "MessagesPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "PageKit.h"
#include "ProjectBinding.h"
#include "UiText.h"
#include "compiler/core/project.h"

using namespace pagekit;

MessagesPage::MessagesPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project), m_dialogs(context.dialogs),
      m_helpButton(context.helpButton) {
    setObjectName(QStringLiteral("MessagesPage"));
    pageLayout(this);
    addMessage("欢迎信息", "SpeedButton36", vShowStart, "vShowStart", "显示启动信息(&A)", vOnStart,
               "vOnStart", "dxButton7");
    addMessage("关闭信息", "SpeedButton37", vShowClose, "vShowClose", "显示关闭信息(&E)", vOnClose,
               "vOnClose", "dxButton8");
    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &MessagesPage::changed);
}

// One message: whether it shows, its text, and a button that shows it as the
// eBook will.
void MessagesPage::addMessage(const char *title, const char *helpName, QCheckBox *&box,
                              const char *boxName, const char *caption, QPlainTextEdit *&memo,
                              const char *memoName, const char *previewName) {
    QGridLayout *body = nullptr;
    static_cast<QVBoxLayout *>(layout())->addWidget(
        gridGroup(uiText(title), m_helpButton(helpName, "Image11"), &body), 1);
    box = check(boxName, uiText(caption));
    memo = new QPlainTextEdit;
    memo->setObjectName(QString::fromLatin1(memoName));
    memo->setTabChangesFocus(true);
    memo->setEnabled(false);
    auto *preview = button(previewName, uiText("预览"));
    body->addWidget(box, 0, 0);
    body->addWidget(memo, 1, 0);
    body->addWidget(preview, 1, 1, Qt::AlignTop);
    body->setColumnStretch(0, 1);
    QPlainTextEdit *text = memo;
    connect(box, &QCheckBox::clicked, text, [text] { text->setEnabled(!text->isEnabled()); });
    connect(preview, &QPushButton::clicked, this, [this, text] {
        m_dialogs->message(this, text->toPlainText(), Dialogs::Icon::None, Dialogs::Buttons::Ok);
    });
}

void MessagesPage::showProject() {
    m_binding->show();
    vOnStart->setEnabled(vShowStart->isChecked());
    vOnClose->setEnabled(vShowClose->isChecked());
}
