#pragma once
// Splash preview: a borderless picture centred on the screen. A click closes
// it; closing maximises the main window again.
#include <QDialog>

class QLabel;

class TcompilerSplashForm : public QDialog {
    Q_OBJECT
  public:
    explicit TcompilerSplashForm(QWidget *parent = nullptr);

    // Sizes the form to `picture`, minimises `mainWindow` and shows the form modally.
    void showPicture(const QPixmap &picture, QWidget *mainWindow);
    QLabel *Image1 = nullptr;

  protected:
    void mousePressEvent(QMouseEvent *event) override;
    void done(int result) override;

  private:
    QWidget *m_mainWindow = nullptr;
};
