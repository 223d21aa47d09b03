#pragma once
// The "工具栏设置" page: whether and where the eBook's toolbar shows, its
// colours and its logo, bound to the project record. The main window keeps
// the live preview: the page says when it should follow.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <utility>

#include "PageKit.h"

class Dialogs;
class ProjectBinding;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ebook::compiler {
struct Project;
}

class ToolbarPage : public QWidget {
    Q_OBJECT
  public:
    explicit ToolbarPage(const PageContext &context, QWidget *parent = nullptr);

    // Handlers.
    void dxButton33Click();

    // The logo the eBook shows (the built-in one or the author's).
    QPixmap logoPicture() const;
    // The record into the controls (New, Open), with the author's logo picture
    // (null for none).
    void showProject(const QPixmap &customLogo);

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);
    // Something the live preview shows changed outside the bound fields.
    void previewChanged();
    // The live preview window is asked for ("实况预览窗口").
    void livePreviewWanted();

  private:
    void buildBar(class QVBoxLayout *layout);
    void buildLogo(class QVBoxLayout *layout);
    void wire();
    void pickColour(bool text);
    void showColours();

    ebook::compiler::Project *m_project;
    Dialogs *m_dialogs;
    PageContext::HelpButton m_helpButton;
    PageContext::PictureChooser m_choosePicture;
    ProjectBinding *m_binding = nullptr;
    QPixmap m_customLogo;

    QCheckBox *hide_toolbar = nullptr;
    QRadioButton *toolP1 = nullptr, *toolP2 = nullptr;
    QFrame *ShapeBack = nullptr, *ShapeText = nullptr;
    QLabel *default_logo = nullptr, *Custom_Logo = nullptr, *Logo_hide = nullptr;
    QRadioButton *Def_logo = nullptr, *Cus_logo = nullptr;
    QLineEdit *logo_filename = nullptr, *logo_url = nullptr;
    QLabel *logo_urlLabel = nullptr;
    QCheckBox *logo_stretch = nullptr, *No_logo = nullptr;
};
