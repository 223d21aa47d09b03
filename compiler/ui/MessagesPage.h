#pragma once
// The "信息" page of the "自定义" tab: the messages the eBook shows when it
// starts and when it closes, bound to the project record.
#include <QWidget>
#include <functional>

#include "PageKit.h"

class Dialogs;
class ProjectBinding;
class QCheckBox;
class QPlainTextEdit;

namespace ebook::compiler {
struct Project;
}

class MessagesPage : public QWidget {
    Q_OBJECT
  public:
    explicit MessagesPage(const PageContext &context, QWidget *parent = nullptr);

    // The record into the controls (New, Open), and the states that follow it.
    void showProject();

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);

  private:
    void addMessage(const char *title, const char *helpName, QCheckBox *&box, const char *boxName,
                    const char *caption, QPlainTextEdit *&memo, const char *memoName,
                    const char *previewName);

    ebook::compiler::Project *m_project;
    Dialogs *m_dialogs;
    PageContext::HelpButton m_helpButton;
    ProjectBinding *m_binding = nullptr;

    QCheckBox *vShowStart = nullptr, *vShowClose = nullptr;
    QPlainTextEdit *vOnStart = nullptr, *vOnClose = nullptr;
};
