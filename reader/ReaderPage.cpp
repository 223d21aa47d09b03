#include "reader/ReaderPage.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QVariant>
#include <QWebEngineView>

namespace ebook::reader {

ReaderPage::ReaderPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent) {}

bool ReaderPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
    bool cancel = false;
    emit beforeNavigate(url, type, isMainFrame, &cancel);
    if (cancel)
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

namespace {
// The page of a new window: it loads nothing, only learns the window's
// address and hands it on.
class WindowCatcher : public QWebEnginePage {
    Q_OBJECT
  public:
    using QWebEnginePage::QWebEnginePage;
  signals:
    void wanted(const QUrl &url);

  protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && !url.isEmpty() && !handedOn_) {
            handedOn_ = true;
            emit wanted(url);
            deleteLater();
        }
        return false;
    }

  private:
    bool handedOn_ = false;
};
} // namespace

QWebEnginePage *ReaderPage::createWindow(WebWindowType) {
    auto *catcher = new WindowCatcher(profile(), this);
    connect(catcher, &WindowCatcher::wanted, this, [this](const QUrl &url) {
        bool refuse = false;
        emit windowRequested(url, &refuse);
        if (!refuse)
            setUrl(url);
    });
    return catcher;
}

void ReaderPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                          int, const QString &) {
    emit consoleMessage(message);
}

namespace {
// Script dialogs show their text as written, as browsers do: never as markup.
int ScriptDialog(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                 const QString &text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}
} // namespace

void ReaderPage::javaScriptAlert(const QUrl &, const QString &msg) {
    ScriptDialog(QWebEngineView::forPage(this), QMessageBox::Information, dialogCaption_, msg,
                 QMessageBox::Ok);
}

bool ReaderPage::javaScriptConfirm(const QUrl &, const QString &msg) {
    return ScriptDialog(QWebEngineView::forPage(this), QMessageBox::Question, dialogCaption_, msg,
                        QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool ReaderPage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue,
                                  QString *result) {
    bool ok = false;
    *result = QInputDialog::getText(QWebEngineView::forPage(this), dialogCaption_, msg,
                                    QLineEdit::Normal, defaultValue, &ok);
    return ok;
}

} // namespace ebook::reader

#include "ReaderPage.moc"
