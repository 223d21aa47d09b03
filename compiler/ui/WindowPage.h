#pragma once
// The "窗口设置" page: the eBook window's border style, size, state and frame
// icons, bound to the project record. The border and the frame icons act on the
// live preview's frame, which the main window owns: the page says what changed.
#include <QWidget>
#include <functional>

#include "PageKit.h"
#include "TForm2.h"

class ProjectBinding;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace ebook::compiler {
struct Project;
}

class WindowPage : public QWidget {
    Q_OBJECT
  public:
    explicit WindowPage(const PageContext &context, QWidget *parent = nullptr);

    // The record into the controls (New, Open), and the states that follow it.
    void showProject();

  signals:
    // A control changed its field (the object name of the control).
    void changed(const QString &name);
    // The live preview window is asked for ("实况预览窗口").
    void livePreviewWanted();
    // The preview's frame follows the border style and the frame icons.
    void borderChosen(TForm2::Border border);
    void frameButtonChanged(Qt::WindowType hint, bool on);

  private:
    void buildStyleAndSize(class QHBoxLayout *row);
    void buildStateAndIcons(class QHBoxLayout *row);
    void wire();
    void followCustomSize(bool custom);

    ebook::compiler::Project *m_project;
    PageContext::HelpButton m_helpButton;
    ProjectBinding *m_binding = nullptr;

    QRadioButton *Bstyle1 = nullptr, *Bstyle2 = nullptr, *Bstyle3 = nullptr, *Bstyle5 = nullptr,
                 *Bstyle6 = nullptr;
    QRadioButton *WSize1 = nullptr, *WSize2 = nullptr, *WSize3 = nullptr, *WSize4 = nullptr;
    QSpinBox *Win_w2 = nullptr, *Win_h2 = nullptr;
    QLabel *Win_w2Label = nullptr, *Win_h2Label = nullptr;
    QLineEdit *win_w = nullptr, *win_h = nullptr;
    QRadioButton *win_normal = nullptr, *win_min = nullptr, *win_max = nullptr;
    QCheckBox *BIcon1 = nullptr, *BIcon2 = nullptr, *BIcon3 = nullptr;
};
