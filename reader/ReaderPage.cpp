#include "reader/ReaderPage.h"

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

void ReaderPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message,
                                          int, const QString &) {
    emit consoleMessage(message);
}

} // namespace ebook::reader
