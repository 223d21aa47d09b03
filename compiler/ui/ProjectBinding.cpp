#include "ProjectBinding.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "StringConversion.h"
#include "compiler/core/project_record.h"

using ebook::compiler::ProjectRecord;

namespace {
QString nameOf(std::string_view name) {
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

const char *const BindsProject = "bindsProject";

// Memos hold their lines joined by CR LF in the record.
std::string memoText(const QPlainTextEdit *memo) {
    return toStd(memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}
} // namespace

ProjectBinding::ProjectBinding(QWidget *root, ProjectRecord *record)
    : QObject(root), root_(root), record_(record) {
    root->setProperty(BindsProject, true);
    for (std::string_view name : ProjectRecord::FlagNames())
        bindFlag(name);
    for (std::string_view name : ProjectRecord::TextNames())
        bindText(name);
    for (std::string_view name : ProjectRecord::IntegerNames())
        bindInteger(name);
}

template <class T> T *ProjectBinding::control(std::string_view name) const {
    T *found = root_->findChild<T *>(nameOf(name));
    for (QObject *o = found ? found->parent() : nullptr; o && o != root_; o = o->parent())
        if (o->property(BindsProject).toBool())
            return nullptr;
    return found;
}

void ProjectBinding::bindFlag(std::string_view name) {
    auto *button = control<QAbstractButton>(name);
    if (!button)
        return;
    connect(button, &QAbstractButton::toggled, this, [this, name](bool on) {
        if (showing_)
            return;
        record_->SetFlag(name, on);
        emit changed(nameOf(name));
    });
}

void ProjectBinding::bindText(std::string_view name) {
    auto write = [this, name](const std::string &text) {
        if (showing_)
            return;
        *record_->Text(name) = text;
        emit changed(nameOf(name));
    };
    if (auto *line = control<QLineEdit>(name))
        connect(line, &QLineEdit::textChanged, this,
                [this, write, name](const QString &text) { write(StoredText(name, text)); });
    else if (auto *memo = control<QPlainTextEdit>(name))
        connect(memo, &QPlainTextEdit::textChanged, this, [write, memo] { write(memoText(memo)); });
    // Labels only show their field.
}

void ProjectBinding::bindInteger(std::string_view name) {
    auto *spin = control<QSpinBox>(name);
    if (!spin)
        return;
    connect(spin, &QSpinBox::valueChanged, this, [this, name](int value) {
        if (showing_)
            return;
        *record_->Integer(name) = value;
        emit changed(nameOf(name));
    });
}

void ProjectBinding::show(std::string_view name) {
    const bool wasShowing = std::exchange(showing_, true);
    if (const auto flag = record_->Flag(name)) {
        if (auto *button = control<QAbstractButton>(name)) {
            const QSignalBlocker quiet(button);
            button->setChecked(*flag);
        }
    } else if (const std::string *text = record_->Text(name)) {
        if (auto *line = control<QLineEdit>(name)) {
            const QSignalBlocker quiet(line);
            line->setText(ShownText(name, *text));
        } else if (auto *memo = control<QPlainTextEdit>(name)) {
            const QSignalBlocker quiet(memo);
            memo->setPlainText(toQ(*text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        } else if (auto *label = control<QLabel>(name)) {
            label->setText(toQ(*text));
        }
    } else if (const int *value = record_->Integer(name)) {
        if (auto *spin = control<QSpinBox>(name)) {
            const QSignalBlocker quiet(spin);
            spin->setValue(*value);
        }
    }
    showing_ = wasShowing;
}

void ProjectBinding::ShowAs(std::string_view name, const std::string &stored,
                            const QString &shown) {
    standIns_.push_back({name, stored, shown});
    show(name);
}

QString ProjectBinding::ShownText(std::string_view name, const std::string &text) const {
    for (const StandIn &s : standIns_)
        if (s.name == name && s.stored == text)
            return s.shown;
    return toQ(text);
}

std::string ProjectBinding::StoredText(std::string_view name, const QString &text) const {
    for (const StandIn &s : standIns_)
        if (s.name == name && s.shown == text)
            return s.stored;
    return toStd(text);
}

void ProjectBinding::show() {
    // A project file may leave a whole radio group unchecked.
    const auto groups = root_->findChildren<QButtonGroup *>();
    for (QButtonGroup *g : groups)
        g->setExclusive(false);
    for (std::string_view name : ProjectRecord::FlagNames())
        show(name);
    for (QButtonGroup *g : groups)
        g->setExclusive(true);
    for (std::string_view name : ProjectRecord::TextNames())
        show(name);
    for (std::string_view name : ProjectRecord::IntegerNames())
        show(name);
}
