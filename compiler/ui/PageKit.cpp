#include "PageKit.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "Dialogs.h"
#include "UiText.h"
#include "compiler/core/messages.h"
#include "compiler/core/plain_text.h"

namespace pagekit {

QVBoxLayout *pageLayout(QWidget *page) {
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(Spacing);
    return layout;
}

namespace {
QGroupBox *titled(const QString &title, QWidget *helpButton, QLayout *body) {
    auto *box = new QGroupBox(title);
    auto *outer = new QHBoxLayout(box);
    outer->setContentsMargins(Margin, Spacing, Spacing, Spacing);
    outer->setSpacing(Spacing);
    outer->addLayout(body, 1);
    if (helpButton)
        outer->addWidget(helpButton, 0, Qt::AlignTop | Qt::AlignRight);
    return box;
}
} // namespace

QGroupBox *group(const QString &title, QWidget *helpButton, QBoxLayout **body) {
    *body = new QVBoxLayout;
    (*body)->setSpacing(Spacing);
    return titled(title, helpButton, *body);
}

QGroupBox *gridGroup(const QString &title, QWidget *helpButton, QGridLayout **body) {
    *body = new QGridLayout;
    (*body)->setHorizontalSpacing(Spacing);
    (*body)->setVerticalSpacing(Spacing);
    return titled(title, helpButton, *body);
}

QLineEdit *edit(const char *name, QWidget *parent) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QCheckBox *check(const char *name, const QString &caption, QWidget *parent) {
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QSpinBox *spin(const char *name, int low, int high, int step) {
    auto *box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}

QRadioButton *radio(const char *name, const QString &caption, QWidget *parent) {
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QPushButton *button(const char *name, const QString &caption, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

void paintSwatch(QFrame *swatch, const QColor &colour) {
    QPalette p = swatch->palette();
    p.setColor(QPalette::Window, colour);
    swatch->setPalette(p);
}

QLabel *buddyLabel(const QString &caption, QWidget *buddy) {
    auto *label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

QPushButton *addLivePreviewButton(QBoxLayout *page, const char *name) {
    auto *live = button(name, uiText("实况预览窗口"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(live);
    page->addLayout(bottom);
    return live;
}

namespace {
class UpDownArrows : public QSpinBox {
  public:
    UpDownArrows() {
        lineEdit()->hide();
        setFixedWidth(18);
    }
};
} // namespace

QSpinBox *upDown(const char *name, int low, int high, int step) {
    auto *box = new UpDownArrows;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setSingleStep(step);
    return box;
}

void numberCheck(Dialogs &dialogs, QLineEdit *field, QSpinBox *upDown) {
    if (!ebook::compiler::IsNum(field->text().toStdString())) {
        dialogs.message(field->window(), uiText(ebook::compiler::setmessages().digitsOnly),
                        Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
        const QSignalBlocker quiet(field);
        field->setText(QStringLiteral("0"));
        field->selectAll();
    }
    const QSignalBlocker quiet(upDown);
    upDown->setValue(field->text().left(9).toInt());
}

} // namespace pagekit
