#pragma once
// Every modal question, message and file/colour dialog of the compiler window
// goes through this interface, so tests can answer them without a user.
#include <QColor>
#include <QMessageBox>
#include <QString>

class QWidget;

class Dialogs {
  public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Buttons { Ok, YesNo, YesNoCancel };

    virtual ~Dialogs() = default;

    // Shows `text` with the application title as caption; returns the button pressed
    // (QMessageBox::Ok, Yes, No or Cancel). A question's default button (what
    // Enter presses) is the answer that changes nothing: No, or Cancel where
    // it is offered.
    virtual QMessageBox::StandardButton message(QWidget *owner, const QString &text, Icon icon,
                                                Buttons buttons) = 0;
    // Empty string when cancelled.
    virtual QString openFile(QWidget *owner, const QString &caption, const QString &startFolder,
                             const QString &filter) = 0;
    virtual QString saveFile(QWidget *owner, const QString &caption, const QString &startFolder,
                             const QString &filter) = 0;
    virtual QString folder(QWidget *owner, const QString &caption, const QString &startFolder) = 0;
    // Invalid colour when cancelled.
    virtual QColor colour(QWidget *owner, const QColor &initial) = 0;
};

// The real dialogs of the desktop.
class QtDialogs : public Dialogs {
  public:
    QMessageBox::StandardButton message(QWidget *owner, const QString &text, Icon icon,
                                        Buttons buttons) override;
    QString openFile(QWidget *owner, const QString &caption, const QString &startFolder,
                     const QString &filter) override;
    QString saveFile(QWidget *owner, const QString &caption, const QString &startFolder,
                     const QString &filter) override;
    QString folder(QWidget *owner, const QString &caption, const QString &startFolder) override;
    QColor colour(QWidget *owner, const QColor &initial) override;
};

// Turns a filter written as "Text (*.ext)|*.ext" into Qt's "Text (*.ext)".
QString qtFilter(const QString &pipeFilter);
