/*
 * Builds the publication-details page: a grid of line edits and a plain-text box for title,
 * E-ISBN, author, e-mail, web address and other information, then hands the page and the project
 * record to a ProjectBinding. The page passes on the binding's changed signal, which carries a
 * control's object name, and showProject asks the binding to push the record into the controls.
 * The E-ISBN button writes a new GUID text into its field. The preview button fills the about box
 * given by setAboutBox with the fields as they now stand, saved or not.
 */
#include "InfoPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "PageKit.h"
#include "ProjectBinding.h"
#include "StringConversion.h"
#include "UiText.h"
#include "compiler/core/project.h"
#include "compiler/core/guid_text.h"
#include "ui-shared/TBB2.h"

using namespace pagekit;

InfoPage::InfoPage(const PageContext &context, QWidget *parent)
    : QWidget(parent), m_project(context.project) {
    setObjectName(QStringLiteral("XPTabSheet1"));
    auto *layout = pageLayout(this);

    QGridLayout *grid = nullptr;
    layout->addWidget(
        gridGroup(uiText("常规信息"), context.helpButton("SpeedButton12", "Image5"), &grid));
    vEnumber = edit("vEnumber");
    vproject_title = edit("vproject_title");
    vauthor = edit("vauthor");
    vemail = edit("vemail");
    vweb = edit("vweb");
    vabout = new QPlainTextEdit;
    vabout->setObjectName(QStringLiteral("vabout"));
    // Tab moves focus to the next control instead of typing a tab character into the text.
    vabout->setTabChangesFocus(true);
    createGUID = button("createGUID", uiText("新建 E-ISBN"));
    dxButton1 = button("dxButton1", uiText("预览"));

    grid->addWidget(buddyLabel(uiText("标题(&T):"), vproject_title), 0, 0);
    grid->addWidget(vproject_title, 0, 1, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("E-ISBN(&I):"), vEnumber), 1, 0);
    grid->addWidget(vEnumber, 1, 1);
    grid->addWidget(createGUID, 1, 2);
    grid->addWidget(buddyLabel(uiText("作者(&U):"), vauthor), 2, 0);
    grid->addWidget(vauthor, 2, 1, 1, 2);
    grid->addWidget(buddyLabel(uiText("电子邮件(&M):"), vemail), 3, 0);
    grid->addWidget(vemail, 3, 1, 1, 2);
    grid->addWidget(buddyLabel(uiText("网址(&W):"), vweb), 4, 0);
    grid->addWidget(vweb, 4, 1, 1, 2);
    grid->addWidget(buddyLabel(uiText("其他信息(&B):"), vabout), 5, 0, Qt::AlignTop);
    grid->addWidget(vabout, 5, 1, 1, 2);
    grid->addWidget(dxButton1, 6, 2);
    // Column 1 takes the extra width so the fields grow with the page, and row 5 takes the extra
    // height for the other-information box.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    connect(createGUID, &QPushButton::clicked, this, &InfoPage::createGUIDClick);
    connect(dxButton1, &QPushButton::clicked, this, &InfoPage::dxButton1Click);
    // Made only after every control exists; edits of the bound controls reach the record through
    // it.
    m_binding = new ProjectBinding(this, &m_project->record);
    connect(m_binding, &ProjectBinding::changed, this, &InfoPage::changed);
}

void InfoPage::showProject() {
    m_binding->show();
}

void InfoPage::createGUIDClick() {
    vEnumber->setText(toQ(ebook::compiler::NewGuidText()));
}

void InfoPage::dxButton1Click() {
    // Until setAboutBox has been called, the preview button does nothing.
    if (!m_about)
        return;
    // The eBook's about box, as the reader shows it: its caption is not the
    // compiler's to translate.
    m_about->Fill(toQ(m_project->record.Bl8), uiText("关闭"), {});
    // The empty first entry makes the text start with a blank line, and empty fields are skipped.
    // For example, a title "A" and an author "B" with the rest empty give "\nA\nB". Web comes
    // before e-mail here, unlike the grid order.
    QStringList lines{QString()};
    for (const QString &value : {vproject_title->text(), vEnumber->text(), vauthor->text(),
                                 vweb->text(), vemail->text(), vabout->toPlainText()})
        if (!value.isEmpty())
            lines << value;
    m_about->aboutms->setPlainText(lines.join(QLatin1Char('\n')));
    // Modal: the call returns only when the box is closed.
    m_about->exec();
}
