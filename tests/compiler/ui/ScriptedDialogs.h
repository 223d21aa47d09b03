#pragma once
// Dialogs answered from a script: every message is recorded; questions,
// file choices and colours are taken from queues (an empty queue cancels).
#include <QQueue>
#include <QStringList>

#include "Dialogs.h"

class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        QString text;
        Icon icon;
        Buttons buttons;
    };

    QList<Shown> shown;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> files; // open, save and folder choices
    QQueue<QColor> colours;

    QMessageBox::StandardButton message(QWidget *, const QString &text, Icon icon,
                                        Buttons buttons) override {
        shown << Shown{text, icon, buttons};
        if (!answers.isEmpty())
            return answers.dequeue();
        return buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
    }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override {
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override {
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString folder(QWidget *, const QString &, const QString &) override {
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QColor colour(QWidget *, const QColor &) override {
        return colours.isEmpty() ? QColor() : colours.dequeue();
    }

    QStringList texts() const {
        QStringList all;
        for (const Shown &s : shown)
            all << s.text;
        return all;
    }
};
