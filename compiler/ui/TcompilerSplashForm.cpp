#include "TcompilerSplashForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TcompilerSplashForm::TcompilerSplashForm(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
    setObjectName(QStringLiteral("TcompilerSplashForm"));
    resize(188, 116);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 188, 116);
    Image1->setScaledContents(true);
    // Clicks on the picture reach the form.
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TcompilerSplashForm::showPicture(const QPixmap &picture, QWidget *mainWindow) {
    m_mainWindow = mainWindow;
    Image1->setPixmap(picture);
    resize(picture.size());
    Image1->setGeometry(0, 0, picture.width(), picture.height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    if (mainWindow)
        mainWindow->showMinimized();
    exec();
}

void TcompilerSplashForm::mousePressEvent(QMouseEvent *) {
    accept();
}

void TcompilerSplashForm::done(int result) {
    QDialog::done(result);
    if (m_mainWindow)
        m_mainWindow->showMaximized();
}
