#pragma once
// Keys with Ctrl held never reach the page: the page's own shortcuts and the
// browser's editing keys stay out of the eBook, as the reader's key hook
// reports every such key as handled by the host. The reader's own shortcuts
// among them (find, zoom) are passed on as signals.
#include <QObject>
#include <QPointer>

class QWebEngineView;
class QWidget;

namespace ebook::reader {

class CtrlKeyGuard : public QObject {
    Q_OBJECT
  public:
    explicit CtrlKeyGuard(QWebEngineView *view);

  signals:
    // Ctrl+F.
    void findRequested();
    // Ctrl+plus (1), Ctrl+minus (-1), Ctrl+0 (0).
    void zoomRequested(int step);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The view hands keys to a render widget it creates with the first page
    // and may replace; the filter follows it.
    void Follow();
    void Shortcut(int key);

    QWebEngineView *view_;
    QPointer<QWidget> proxy_;
};

} // namespace ebook::reader
