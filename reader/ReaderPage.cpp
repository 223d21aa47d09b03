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

QWebEnginePage *ReaderPage::createWindow(WebWindowType) {
    // A page that only learns the address of the new window, then hands it on.
    auto *catcher = new QWebEnginePage(profile(), this);
    connect(catcher, &QWebEnginePage::urlChanged, this, [this, catcher](const QUrl &url) {
        if (url.isEmpty() || catcher->property("handedOn").toBool())
            return;
        catcher->setProperty("handedOn", true);
        catcher->deleteLater();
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
