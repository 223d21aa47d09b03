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

void CtrlKeyGuard::Shortcut(int key) {
    switch (key) {
    case Qt::Key_F:
        emit findRequested();
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // the plus key without Shift
        emit zoomRequested(1);
        break;
    case Qt::Key_Minus:
        emit zoomRequested(-1);
        break;
    case Qt::Key_0:
        emit zoomRequested(0);
        break;
    default:
        break;
    }
}

bool CtrlKeyGuard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (watched == view_)
            QTimer::singleShot(0, this, &CtrlKeyGuard::Follow);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((watched != proxy_ && watched != view_) || !(key->modifiers() & Qt::ControlModifier))
            break;
        if (event->type() == QEvent::KeyPress)
            Shortcut(key->key());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ebook::reader
