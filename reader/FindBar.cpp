#include "reader/FindBar.h"

#include "reader/ReaderText.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace ebook::reader {

FindBar::FindBar(QWebEngineView *view) : QFrame(view), view_(view) {
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);

    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    FindEdit->setMinimumWidth(140);
    FindEdit->installEventFilter(this);
    auto tool = [this](const char *name, const QString &text, const QString &tip) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        return button;
    };
    FindPrevious = tool("FindPrevious", QStringLiteral("▲"), readerText("上一个"));
    FindNext = tool("FindNext", QStringLiteral("▼"), readerText("下一个"));
    MatchCase = new QCheckBox(readerText("区分大小写"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    FindStatus = new QLabel(this);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    FindClose = tool("FindClose", QStringLiteral("X"), readerText("关闭"));
    for (QWidget *w : std::initializer_list<QWidget *>{FindEdit, FindPrevious, FindNext, MatchCase,
                                                       FindStatus, FindClose})
        row->addWidget(w);

    connect(FindNext, &QToolButton::clicked, this, &FindBar::Next);
    connect(FindPrevious, &QToolButton::clicked, this, &FindBar::Previous);
    connect(FindClose, &QToolButton::clicked, this, &FindBar::Close);
    connect(FindEdit, &QLineEdit::textEdited, this, [this] { Find(false); });
    // The engine keeps a running search's case rule: end it, then search anew.
    connect(MatchCase, &QCheckBox::toggled, this, [this] {
        view_->page()->findText(QString());
        Find(false);
    });
    view_->installEventFilter(this);
    hide();
}

void FindBar::Open() {
    adjustSize();
    Place();
    show();
    raise();
    FindEdit->setFocus();
    FindEdit->selectAll();
}

void FindBar::ShowMatches(const QString &text) {
    FindEdit->setText(text);
    adjustSize();
    Place();
    show();
    raise();
    Find(false);
}

void FindBar::Next() {
    Find(false);
}
void FindBar::Previous() {
    Find(true);
}

void FindBar::Close() {
    hide();
    FindStatus->clear();
    view_->page()->findText(QString());
    view_->setFocus();
}

void FindBar::Find(bool backward) {
    QWebEnginePage::FindFlags flags;
    if (backward)
        flags |= QWebEnginePage::FindBackward;
    if (MatchCase->isChecked())
        flags |= QWebEnginePage::FindCaseSensitively;
    const QString text = FindEdit->text();
    view_->page()->findText(text, flags, [this, text](const QWebEngineFindTextResult &result) {
        if (text.isEmpty())
            FindStatus->clear();
        else if (result.numberOfMatches() == 0)
            FindStatus->setText(readerText("未找到"));
        else
            FindStatus->setText(
                QStringLiteral("%1/%2").arg(result.activeMatch()).arg(result.numberOfMatches()));
        emit found(result);
    });
}

void FindBar::Place() {
    move(qMax(0, view_->width() - width() - 16), 0);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view_ && event->type() == QEvent::Resize && isVisible())
        Place();
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Find(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace ebook::reader
