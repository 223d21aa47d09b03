#pragma once
// The "工具栏按钮" page: which of the eBook's ten toolbar buttons show, their
// captions, pictures and size, bound to the project record. The main window
// keeps the live preview: the page says when it should follow.
#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>
#include <utility>

#include "PageKit.h"

class ProjectBinding;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

namespace ebook::compiler {
struct Project;
}

class ButtonsPage : public QWidget {
    Q_OBJECT
  public:
    // Pictures per button, index 0 for button 1.
    using Pictures = std::array<QPixmap, 10>;

    explicit ButtonsPage(const PageContext &context, QWidget *parent = nullptr);

    // Handlers (buttons numbered from 1).
    void chooseButtonPicture(int button);
    void defaultButton(int button);

    // The picture a button shows.
    QPixmap buttonPicture(int button) const;
    // The record into the controls (New, Open), with the author's pictures
    // (a null picture keeps the built-in one).
    void showProject(const Pictures &custom);

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);
    // Something the live preview shows changed outside the bound fields.
    void previewChanged();
    // The live preview window is asked for ("实况预览窗口").
    void livePreviewWanted();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildRows(class QVBoxLayout *layout);
    void buildSize(class QVBoxLayout *layout);

    ebook::compiler::Project *m_project;
    PageContext::HelpButton m_helpButton;
    PageContext::PictureChooser m_choosePicture;
    ProjectBinding *m_binding = nullptr;
    Pictures m_defaultPictures;

    std::array<QCheckBox *, 10> shownBox{};
    std::array<QLineEdit *, 10> labelEdit{};
    std::array<QToolButton *, 10> pictureButton{};
    QSpinBox *buttonheight = nullptr, *buttonwidth = nullptr;
};
