#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

QMessageBox::StandardButton QtDialogs::message(QWidget *owner, const QString &text, Icon icon,
                                               Buttons buttons) {
    QMessageBox box(owner);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    switch (icon) {
    case Icon::None:
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Cancel);
        break;
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString qtFilter(const QString &pipeFilter) {
    const int bar = pipeFilter.indexOf(QLatin1Char('|'));
    return (bar < 0 ? pipeFilter : pipeFilter.left(bar)).trimmed();
}

QString QtDialogs::openFile(QWidget *owner, const QString &caption, const QString &startFolder,
                            const QString &filter) {
    return QFileDialog::getOpenFileName(owner, caption, startFolder, qtFilter(filter));
}

QString QtDialogs::saveFile(QWidget *owner, const QString &caption, const QString &startFolder,
                            const QString &filter) {
    // The project commands decide about replacing a file themselves.
    return QFileDialog::getSaveFileName(owner, caption, startFolder, qtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString QtDialogs::folder(QWidget *owner, const QString &caption, const QString &startFolder) {
    return QFileDialog::getExistingDirectory(owner, caption, startFolder);
}

QColor QtDialogs::colour(QWidget *owner, const QColor &initial) {
    return QColorDialog::getColor(initial, owner);
}
