#pragma once
// Command links in the eBook's pages: every address holding "#DO#" is
// cancelled and, when a book page asked for it, its command is run. A script
// in an isolated world of every document catches clicks (capture phase) and
// the document's own script-driven navigations, and reports them as console
// messages carrying a secret, with the document's own address and the
// origins of the frames around it. Navigation requests tell only the target
// address, not which document asked: there only the reader's own loads run
// a command, and the rest (a remote frame, a redirect, a refresh, a form or
// a window opened by a page) are cancelled and refused.
#include "reader/core/book_pages.h"
#include "reader/core/command_link.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <filesystem>
#include <functional>
#include <string>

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
    // must then be cancelled. The command runs (after the handler returns)
    // only for the reader's own loads (`type` TypedNavigation: pages cannot
    // ask for those).
    bool HandleNavigation(const QUrl &url, QWebEnginePage::NavigationType type);
    // A window a page opens: true when `url` is a command link, which is
    // refused (the view does not say which document opened it).
    bool HandleNewWindow(const QUrl &url);
    // A console message of the page; true when it was the hook's report.
    bool HandleConsoleMessage(const QString &message);

    // True for an address of the eBook's own pages.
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
    bool HandleAddress(const std::string &address, const CommandRequest &request);
    void Run(const CommandLink &link);

    QWebEnginePage *page_;
    std::string base_;
    CommandActions actions_;
    OpenPlaces places_;
    QString nonce_;
    QString scriptName_;
};

} // namespace ebook::reader
