#include "reader/TSplashScreen.h"

#include "container/ebook_layout.h"
#include "container/errors.h"
#include "reader/core/splash_settings.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace ebook::reader {

TSplashScreen::TSplashScreen(const QByteArray &picture, const QByteArray &durationText,
                             QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setContentsMargins(0, 0, 0, 0);
    QPixmap pixmap;
    if (!picture.isEmpty())
        pixmap.loadFromData(picture);
    Image1->setPixmap(pixmap);
    Image1->resize(pixmap.size());
    resize(pixmap.size());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the splash stays its full time.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(SplashIntervalMs(durationText.toStdString()));
    connect(Timer1, &QTimer::timeout, this, &TSplashScreen::Timer1Timer);
    Timer1->start();
}

TSplashScreen *TSplashScreen::ShowIfPresent(const BlockIndex &image) {
    auto block = [&](const char *name) {
        try {
            const Bytes bytes = image.GetData(name);
            return QByteArray(bytes.data(), qsizetype(bytes.size()));
        } catch (const DecompressionError &) {
            return QByteArray(); // a damaged picture shows nothing
        }
    };
    const QByteArray duration = block(blocks::SplashSeconds);
    if (duration.isEmpty())
        return nullptr;
    auto *splash = new TSplashScreen(block(blocks::SplashPicture), duration);
    // A picture larger than the screen keeps its size, edges off screen.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), splash->size());
        frame.moveCenter(screen->geometry().center());
        splash->move(frame.topLeft());
    }
    if (!splash->size().isEmpty())
        splash->show();
    splash->repaint();
    return splash;
}

void TSplashScreen::Timer1Timer() {
    hide();
    deleteLater();
}

} // namespace ebook::reader
