#pragma once
// The "闪屏" page: the picture the eBook shows while it starts and for how
// long, bound to the project record.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <utility>

#include "PageKit.h"

class Dialogs;
class ProjectBinding;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TcompilerSplashForm;

namespace ebook::compiler {
struct Project;
}

class SplashPage : public QWidget {
    Q_OBJECT
  public:
    explicit SplashPage(const PageContext &context, QWidget *parent = nullptr);

    // Handlers.
    void dxButton3Click();
    void dxButton5Click();
    void dxButton6Click();

    // The window that shows the splash picture (made after the main window).
    void setSplashForm(TcompilerSplashForm *splash) { m_splash = splash; }
    // The record into the controls (New, Open), with the splash picture (null
    // for none) and whether it can be previewed.
    void showProject(const QPixmap &picture, bool previewEnabled);

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);

  private:
    ebook::compiler::Project *m_project;
    Dialogs *m_dialogs;
    PageContext::PictureChooser m_choosePicture;
    ProjectBinding *m_binding = nullptr;
    TcompilerSplashForm *m_splash = nullptr;

    QLineEdit *vsplashTime = nullptr, *splashlogo_filename = nullptr;
    QSpinBox *UpDown3 = nullptr;
    QLabel *vSplashIMG = nullptr;
    QCheckBox *vSplashS = nullptr;
    QPushButton *splashPreviewButton = nullptr;
};
