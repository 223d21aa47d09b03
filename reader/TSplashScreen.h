#pragma once
// The splash screen: a borderless picture on top of everything in the middle
// of the screen while the main window is built; it frees itself when its
// timer fires.
#include "container/block_index.h"

#include <QByteArray>
#include <QWidget>

class QLabel;
class QTimer;

namespace ebook::reader {

class TSplashScreen : public QWidget {
    Q_OBJECT
  public:
    // FormCreate: loads the picture (a bitmap file; anything Qt can read is
    // taken) and starts the timer for the duration text.
    TSplashScreen(const QByteArray &picture, const QByteArray &durationText,
                  QWidget *parent = nullptr);

    // The entry point's part: nothing when the image has no duration block;
    // otherwise creates the splash, sizes it to its picture, centres it on the
    // primary screen, shows and paints it.
    static TSplashScreen *ShowIfPresent(const BlockIndex &image);

    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;

  private slots:
    void Timer1Timer();
};

} // namespace ebook::reader
