#pragma once
// The "书签" page: whether the eBook opens at its home page or at the page
// read last, bound to the project record; it also keeps the project file's
// automatic paging fields, which are never shown.
#include <QWidget>
#include <functional>

#include "PageKit.h"

class Dialogs;
class ProjectBinding;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ebook::compiler {
struct Project;
}

class BookmarkPage : public QWidget {
    Q_OBJECT
  public:
    explicit BookmarkPage(const PageContext &context, QWidget *parent = nullptr);

    // The record into the controls (New, Open).
    void showProject();

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);

  private:
    ebook::compiler::Project *m_project;
    Dialogs *m_dialogs;
    ProjectBinding *m_binding = nullptr;

    QRadioButton *BookLast_no = nullptr, *BookLast_yes = nullptr;
    QWidget *autoplayPanel = nullptr;
    QCheckBox *Autoplay = nullptr;
    QLineEdit *autoplay_interval = nullptr;
    QSpinBox *UpDown4 = nullptr;
};
