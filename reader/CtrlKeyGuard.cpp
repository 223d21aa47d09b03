#include "reader/CtrlKeyGuard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWebEngineView>

namespace ebook::reader {

CtrlKeyGuard::CtrlKeyGuard(QWebEngineView *view) : QObject(view), view_(view) {
    view_->installEventFilter(this);
    Follow();
}

void CtrlKeyGuard::Follow() {
    QWidget *proxy = view_->focusProxy();
    if (proxy == proxy_)
        return;
    if (proxy_)
        proxy_->removeEventFilter(this);
    proxy_ = proxy;
    if (proxy_)
        proxy_->installEventFilter(this);
}

bool CtrlKeyGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (watched == view_)
            QTimer::singleShot(0, this, &CtrlKeyGuard::Follow);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if ((watched == proxy_ || watched == view_) &&
            (static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ebook::reader
