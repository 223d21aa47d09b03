#include "AboutPage.h"
#include "UiText.h"
#include "compiler/core/version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

AboutPage::AboutPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabAbout"));
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QWidget#TabAbout { background: white; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    auto *picture = new QLabel;
    picture->setObjectName(QStringLiteral("AboutPicture"));
    picture->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/about.png")));
    layout->addWidget(picture, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    auto *title = new QLabel(uiText("QUIRVO 电子书编译器"));
    title->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold; color: #1d3f73;"));
    auto *version =
        new QLabel(uiText("版本 %1").arg(QString::fromLatin1(ebook::compiler::kVersionText)));
    version->setObjectName(QStringLiteral("VersionLabel"));
    auto *intro = new QLabel(uiText("把一个网页文件夹编译成一个独立的电子书程序。\n选择“文"
                                    "件”菜单中的“新建”或“打开”开始工作。"));
    intro->setWordWrap(true);
    column->addWidget(title);
    column->addWidget(version);
    column->addWidget(intro);
    column->addSpacing(12);
    auto link = [this, column](const char *name, const QString &caption, Link which) {
        auto *label = new QLabel;
        label->setObjectName(QString::fromLatin1(name));
        label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(caption.toHtmlEscaped()));
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        connect(label, &QLabel::linkActivated, this, [this, which] { emit linkChosen(which); });
        column->addWidget(label);
    };
    link("WebLink", uiText("访问 QUIRVO 主页"), Link::Web);
    link("MailLink", uiText("发送电子邮件给技术支持"), Link::Mail);
    link("ForumLink", uiText("帮助论坛"), Link::Forum);
    column->addStretch(1);
    layout->addLayout(column, 1);
}
