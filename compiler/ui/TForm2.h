#pragma once
// Live preview of the eBook window: the toolbar mock-up with its buttons and
// logo above (or below) a white page area. Closing only hides it.
#include <QWidget>
#include <array>

class QLabel;
class QToolButton;
struct PreviewDescription;

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    enum class Border { None, Single, Sizeable, ToolWindow, SizeableToolWindow };

    explicit TForm2(QWidget *parent = nullptr);

    // Shows the window and toolbar the eBook's settings for the described
    // project set out.
    void updatemyform(const PreviewDescription &preview);
    void setBorder(Border border);
    void setFrameButton(Qt::WindowType hint, bool on);

    QWidget *Panel1 = nullptr;
    QLabel *Panel2 = nullptr;
    QLabel *Image1 = nullptr;
    std::array<QToolButton *, 10> SpeedButton{}; // index 0 = SpeedButton1

  protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void placePanels();
    bool bottom_ = false;
    bool logoVisible_ = true;
    int buttonsEnd_ = 0; // right edge of the last shown button
    QSize chosenSize_;   // the eBook window's size the preview last took
};
