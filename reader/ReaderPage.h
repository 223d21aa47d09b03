#pragma once
// The web page of the reader window. Every navigation passes
// acceptNavigationRequest first; the reader's link commands hook in there.
#include <QWebEnginePage>

namespace ebook::reader {

class ReaderPage : public QWebEnginePage {
    Q_OBJECT
  public:
    explicit ReaderPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Caption of the message boxes the page's scripts open (alert, confirm,
    // prompt): the eBook's application title instead of the page address.
    void setDialogCaption(const QString &caption) { dialogCaption_ = caption; }

  signals:
    // Emitted for every navigation before it starts; a slot may set
    // `*cancel` to true to stop it (the page then stays as it is).
    void beforeNavigate(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame,
                        bool *cancel);
    // A page opens a window (window.open, a link with a target of its
    // own) for `url`; a slot may set `*refuse` to keep it from being shown.
    void windowRequested(const QUrl &url, bool *refuse);
    // Every console message of the page's documents (the command-link hook
    // reports through it).
    void consoleMessage(const QString &message);

  protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;

  private:
    QString dialogCaption_;
};

} // namespace ebook::reader
