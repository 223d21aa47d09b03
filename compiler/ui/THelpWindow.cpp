#include "THelpWindow.h"
#include "UiText.h"
#include "ui-shared/Translation.h"

#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("THelpWindow"));
    setWindowTitle(uiText(" 帮助"));
    setFixedSize(526, 333);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *Panel2 = new QLabel;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(41);
    Panel2->setPixmap(QPixmap(QStringLiteral(":/compiler/pictures/helpstrip.png")));
    Panel2->setScaledContents(true);
    row->addWidget(Panel2);

    auto *Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setStyleSheet(QStringLiteral("QWidget#Panel1 { background: white; }"));
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    hlpscr = new QTextBrowser;
    hlpscr->setObjectName(QStringLiteral("hlpscr"));
    hlpscr->setFrameShape(QFrame::NoFrame);
    hlpscr->setOpenLinks(false);
    hlpscr->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column->addWidget(hlpscr, 1);
    auto *Bevel1 = new QFrame;
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    column->addWidget(Bevel1);
    auto *close = new QPushButton(uiText("关闭"));
    close->setObjectName(QStringLiteral("dxButton1"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    column->addLayout(buttons);
    row->addWidget(Panel1, 1);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void THelpWindow::showTopic(const QString &page, const QWidget *near) {
    m_page = page;
    const QString language = ebook::InterfaceLanguage();
    QFile file(pageFile(page, language));
    // The window's font is a CJK one; translated pages read better in the
    // desktop's own (Latin) font.
    hlpscr->document()->setDefaultFont(
        language.isEmpty() ? font() : QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    const int keep = hlpscr->verticalScrollBar()->value();
    if (file.open(QIODevice::ReadOnly))
        hlpscr->setHtml(QString::fromUtf8(file.readAll()));
    else
        hlpscr->setPlainText(page);
    // A topic switch while open keeps the place; opening starts at the top.
    hlpscr->verticalScrollBar()->setValue(isVisible() ? keep : 0);
    if (near && !isVisible())
        placeBeside(near);
    show();
    raise();
    activateWindow();
}

QString THelpWindow::pageFile(const QString &page, const QString &language) {
    const QString translated = QStringLiteral(":/compiler/help/%1/%2.html").arg(language, page);
    if (!language.isEmpty() && QFile::exists(translated))
        return translated;
    return QStringLiteral(":/compiler/help/%1.html").arg(page);
}

void THelpWindow::placeBeside(const QWidget *near) {
    // Right of a small control, over the middle of a window; then moved
    // inside the screen it is on.
    const bool control = !near->isWindow();
    const QPoint anchor =
        control ? near->mapToGlobal(QPoint(near->width() + 4, 0))
                : near->mapToGlobal(near->rect().center()) - QPoint(width() / 2, height() / 2);
    QRect where(anchor, frameGeometry().size());
    if (const QScreen *screen = near->screen()) {
        const QRect room = screen->availableGeometry();
        if (control && where.right() > room.right())
            where.moveRight(near->mapToGlobal(QPoint(-4, 0)).x());
        where.moveLeft(std::clamp(where.left(), room.left(), room.right() - where.width()));
        where.moveTop(std::clamp(where.top(), room.top(), room.bottom() - where.height()));
    }
    move(where.topLeft());
}

void THelpWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    hlpscr->verticalScrollBar()->setValue(0);
}
