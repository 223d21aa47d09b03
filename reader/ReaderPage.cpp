#include "reader/ReaderPage.h"

#include "reader/ReaderText.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineView>

namespace ebook::reader {

ReaderPage::ReaderPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent) {
    // The reader has one view: a window a page opens (window.open, a link
    // with a target of its own) shows its address there. No page is made for
    // it, so a page that opens windows in a loop leaves nothing behind.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) {
                const QUrl url = request.requestedUrl();
                if (url.isEmpty() || url.scheme() == QLatin1String("about"))
                    return;
                bool refuse = false;
                emit windowRequested(url, &refuse);
                if (!refuse)
                    QMetaObject::invokeMethod(
                        this, [this, url] { setUrl(url); }, Qt::QueuedConnection);
            });
}

bool ReaderPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
    bool cancel = false;
    emit beforeNavigate(url, type, isMainFrame, &cancel);
    if (cancel)
        return false;
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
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
    NameButtons(box);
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
    // On the heap, as QInputDialog::getText does: the view may go (and take
    // the dialog with it) while the dialog is open.
    QPointer<QInputDialog> dialog = new QInputDialog(QWebEngineView::forPage(this));
    dialog->setWindowTitle(dialogCaption_);
    dialog->setLabelText(msg);
    dialog->setTextValue(defaultValue);
    NameButtons(*dialog);
    const bool ok = dialog->exec() == QDialog::Accepted && dialog;
    *result = ok ? dialog->textValue() : QString();
    delete dialog;
    return ok;
}

} // namespace ebook::reader
