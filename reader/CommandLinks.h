#pragma once
// Command links in the eBook's pages: every address holding "#DO#" is
// cancelled and, when it comes from one of the eBook's own pages, its command
// is run. Normal navigations arrive through HandleNavigation; links that
// change only the fragment never become navigation requests, so a script in
// an isolated world catches clicks (capture phase) and script-driven
// fragment changes and reports them as console messages carrying a secret.
#include "reader/core/command_link.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <string>

class QWebEnginePage;

namespace ebook::reader {

// What each command does; TBB1 binds them to its buttons' handlers.
struct CommandActions {
    std::function<void(const QString &)> show;     // SHOW#: message text
    std::function<void(const std::string &)> open; // OPEN#: resolved target
    std::function<void()> exit, find, toc, print;
};

// What "$DRV$" and "$WIN$" stand for, and where relative targets start.
struct OpenPlaces {
    std::string driveText;   // volume root of the program, without trailing "/"
    std::string windowsText; // volume root of the system folder, likewise
    std::filesystem::path programFolder;
    static OpenPlaces OfThisProgram();
};

class CommandLinks : public QObject {
    Q_OBJECT
  public:
    // Installs the hook script into `page`. Only pages whose address starts
    // with `baseAddress` may run commands.
    CommandLinks(QWebEnginePage *page, const QString &baseAddress, CommandActions actions,
                 OpenPlaces places, QObject *parent = nullptr);

    // webbrowser1BeforeNavigate2: true when `url` is a command link, which
    // must then be cancelled. `source` is the address of the page it comes
    // from; the command runs (after the handler returns) only for own pages.
    bool HandleNavigation(const QUrl &url, const QUrl &source);
    // A console message of the page; true when it was the hook's report.
    bool HandleConsoleMessage(const QString &message);

    bool IsOwnAddress(const QUrl &url) const;
    // Replaces what "$DRV$", "$WIN$" and relative targets mean (tests).
    void SetPlaces(OpenPlaces places) { places_ = std::move(places); }
    const QString &scriptName() const { return scriptName_; }

  signals:
    // A command link was obeyed (after its action ran).
    void commandRun(ebook::reader::LinkCommand command, const QString &argument);
    // A command link from a page outside the eBook was cancelled and ignored.
    void commandRefused(const QString &address);

  private:
    bool HandleAddress(const std::string &address, const QUrl &source);
    void Run(const CommandLink &link);

    QWebEnginePage *page_;
    QUrl base_;
    CommandActions actions_;
    OpenPlaces places_;
    QString nonce_;
    QString scriptName_;
};

} // namespace ebook::reader
