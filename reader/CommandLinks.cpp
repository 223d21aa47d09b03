#include "reader/CommandLinks.h"

#include "platform/own_program.h"
#include "platform/system_folders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace ebook::reader {
namespace {

// Runs in an isolated world: the page's own scripts can neither see the
// secret nor replace the console this script reports through.
const char kHookScript[] = R"JS(
(function () {
    'use strict';
    const secret = '%1';
    // A frame inside a page from elsewhere is driven by that page.
    const ancestors = Array.from(location.ancestorOrigins || []);
    // Frames inside this document that it cannot see into: any of them may
    // have changed its address.
    const foreignFrames = function () {
        let count = 0;
        const walk = function (win) {
            for (let i = 0; i < win.frames.length; ++i) {
                try {
                    void win.frames[i].location.href;
                    walk(win.frames[i]);
                } catch (e) {
                    ++count;
                }
            }
        };
        walk(window);
        return count;
    };
    const report = function (address, byClick) {
        console.log(secret + JSON.stringify({ href: String(address), frame: location.href,
                                              ancestors: ancestors,
                                              foreignFrames: byClick ? 0 : foreignFrames() }));
    };
    // The reader's own reading of an address (CommandAddress): escapes of
    // these characters say what they stand for ("%23DO%23" is "#DO#").
    const decoded = '%2';
    const isCommand = function (address) {
        return String(address).replace(/%([0-9A-Fa-f]{2})/g, function (escape, hex) {
            const c = String.fromCharCode(parseInt(hex, 16));
            return decoded.indexOf(c) >= 0 ? c : escape;
        }).indexOf('#DO#') >= 0;
    };
    window.addEventListener('click', function (event) {
        const path = event.composedPath ? event.composedPath() : [event.target];
        for (const node of path) {
            const svgLink = node instanceof SVGAElement;
            if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement || svgLink) &&
                (node.hasAttribute('href') || node.hasAttribute('xlink:href'))) {
                // The link as its author wrote it: the resolved href has
                // quotes, "<", ">" and "`" escaped, which the command would show.
                const written = node.getAttribute('href') || node.getAttribute('xlink:href');
                const resolved = svgLink ? written : node.href;
                if (isCommand(written) || isCommand(resolved)) {
                    event.preventDefault();
                    report(isCommand(written) ? written : resolved, true);
                }
                return;
            }
        }
    }, true);
    // Script-driven changes: stopped before they happen where the browser
    // can, else undone once they have.
    if (window.navigation) {
        window.navigation.addEventListener('navigate', function (event) {
            if (event.cancelable && isCommand(event.destination.url)) {
                event.preventDefault();
                report(event.destination.url);
            }
        });
    }
    window.addEventListener('hashchange', function (event) {
        if (isCommand(event.newURL) && !isCommand(event.oldURL)) {
            history.replaceState(history.state, '', event.oldURL);
            report(event.newURL);
        }
    }, true);
})();
)JS";

QString NewSecret() {
    QString secret = QStringLiteral("ebook-command:");
    for (int i = 0; i < 4; ++i)
        secret += QString::number(QRandomGenerator::system()->generate(), 36);
    return secret + QLatin1Char(':');
}

} // namespace

OpenPlaces OpenPlaces::OfThisProgram() {
    OpenPlaces places;
    places.driveText = DriveTextOf(platform::VolumeRootOf(platform::OwnProgramFile()));
    places.windowsText = DriveTextOf(platform::VolumeRootOf(platform::SystemFolder()));
    places.programFolder = platform::OwnProgramFolder();
    return places;
}

CommandLinks::CommandLinks(QWebEnginePage *page, const QString &baseAddress, CommandActions actions,
                           OpenPlaces places, QObject *parent)
    : QObject(parent), page_(page), base_(baseAddress.toStdString()), actions_(std::move(actions)),
      places_(std::move(places)), nonce_(NewSecret()),
      scriptName_(QStringLiteral("ebook-command-links")) {
    QWebEngineScript script;
    script.setName(scriptName_);
    script.setSourceCode(QString::fromLatin1(kHookScript)
                             .arg(nonce_, QLatin1String(kCommandDecodedCharacters.data(),
                                                        int(kCommandDecodedCharacters.size()))));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    page_->scripts().insert(script);
}

bool CommandLinks::IsOwnAddress(const QUrl &url) const {
    return url.isValid() && IsBookAddress(url.toString(QUrl::FullyEncoded).toStdString(), base_);
}

bool CommandLinks::HandleNavigation(const QUrl &url, QWebEnginePage::NavigationType type) {
    CommandRequest request;
    if (type == QWebEnginePage::NavigationTypeTyped)
        request.from = CommandRequest::From::Reader;
    return HandleAddress(url.toEncoded().toStdString(), request);
}

bool CommandLinks::HandleNewWindow(const QUrl &url) {
    return HandleAddress(url.toEncoded().toStdString(), CommandRequest{});
}

bool CommandLinks::HandleConsoleMessage(const QString &message) {
    if (!message.startsWith(nonce_))
        return false;
    const QJsonObject report =
        QJsonDocument::fromJson(message.mid(nonce_.size()).toUtf8()).object();
    CommandRequest request;
    request.from = CommandRequest::From::Document;
    request.document = QUrl(report.value(QStringLiteral("frame")).toString())
                           .toString(QUrl::FullyEncoded)
                           .toStdString();
    for (const QJsonValue &origin : report.value(QStringLiteral("ancestors")).toArray())
        request.ancestorOrigins.push_back(origin.toString().toStdString());
    request.foreignFramesInside =
        static_cast<std::size_t>(report.value(QStringLiteral("foreignFrames")).toInt());
    HandleAddress(report.value(QStringLiteral("href")).toString().toStdString(), request);
    return true;
}

bool CommandLinks::HandleAddress(const std::string &address, const CommandRequest &request) {
    const std::optional<CommandLink> link = ParseCommandAddress(address);
    if (!link)
        return false;
    if (!MayRunCommand(request, base_)) {
        emit commandRefused(QString::fromStdString(address));
        return true;
    }
    // The browser is inside its navigation callback: act once it has returned.
    QMetaObject::invokeMethod(
        this, [this, link = *link] { Run(link); }, Qt::QueuedConnection);
    return true;
}

void CommandLinks::Run(const CommandLink &link) {
    const QString argument = QString::fromStdString(link.argument);
    auto call = [](const std::function<void()> &action) {
        if (action)
            action();
    };
    switch (link.command) {
    case LinkCommand::Show:
        if (actions_.show)
            actions_.show(argument);
        break;
    case LinkCommand::Open:
        if (actions_.open)
            actions_.open(ResolveOpenTarget(
                ReplacePlaceholders(link.argument, places_.driveText, places_.windowsText),
                places_.programFolder));
        break;
    case LinkCommand::Exit:
        call(actions_.exit);
        break;
    case LinkCommand::Find:
        call(actions_.find);
        break;
    case LinkCommand::Toc:
        call(actions_.toc);
        break;
    case LinkCommand::Print:
        call(actions_.print);
        break;
    case LinkCommand::Unknown:
        break;
    }
    emit commandRun(link.command, argument);
}

} // namespace ebook::reader
