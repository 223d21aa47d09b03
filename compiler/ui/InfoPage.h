#pragma once
// The "常规信息" page: the publication details of the eBook (title, E-ISBN,
// author, e-mail, web address, other information), bound to the project
// record, and a preview of the eBook's about box that shows them.
#include <QWidget>
#include <functional>

#include "PageKit.h"

class ProjectBinding;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ebook {
class TBB2;
}
namespace ebook::compiler {
struct Project;
}

class InfoPage : public QWidget {
    Q_OBJECT
  public:
    explicit InfoPage(const PageContext &context, QWidget *parent = nullptr);

    // Handlers.
    void createGUIDClick();
    void dxButton1Click();

    // The eBook's about box the preview fills (made after the main window).
    void setAboutBox(ebook::TBB2 *about) { m_about = about; }
    // The record into the controls (New, Open).
    void showProject();

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);

  private:
    ebook::compiler::Project *m_project;
    ProjectBinding *m_binding = nullptr;
    ebook::TBB2 *m_about = nullptr;

    QLineEdit *vEnumber = nullptr, *vproject_title = nullptr, *vauthor = nullptr, *vemail = nullptr,
              *vweb = nullptr;
    QPlainTextEdit *vabout = nullptr;
    QPushButton *createGUID = nullptr, *dxButton1 = nullptr;
};
