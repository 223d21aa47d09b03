#include "reader/CommandLinks.h"

#include "platform/own_program.h"
#include "platform/shell.h"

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
    const report = function (address) {
        console.log(secret + JSON.stringify({ href: String(address), frame: location.href }));
    };
    const isCommand = function (address) { return String(address).indexOf('#DO#') >= 0; };
    window.addEventListener('click', function (event) {
        const path = event.composedPath ? event.composedPath() : [event.target];
        for (const node of path) {
            if ((node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement) &&
                node.hasAttribute('href')) {
                // The link as its author wrote it: the resolved href has
                // quotes, "<", ">" and "`" escaped, which the command would show.
                const written = node.getAttribute('href');
                if (isCommand(written) || isCommand(node.href)) {
                    event.preventDefault();
                    report(isCommand(written) ? written : node.href);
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
    : QObject(parent), page_(page), base_(baseAddress), actions_(std::move(actions)),
      places_(std::move(places)), nonce_(NewSecret()),
      scriptName_(QStringLiteral("ebook-command-links")) {
    QWebEngineScript script;
    script.setName(scriptName_);
    script.setSourceCode(QString::fromLatin1(kHookScript).arg(nonce_));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    page_->scripts().insert(script);
}

bool CommandLinks::IsOwnAddress(const QUrl &url) const {
    if (!base_.isValid() || base_.isEmpty() || !url.isValid())
        return false;
    return url.scheme().compare(base_.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(base_.host(), Qt::CaseInsensitive) == 0 &&
           url.path().startsWith(base_.path());
}

bool CommandLinks::HandleNavigation(const QUrl &url, const QUrl &source) {
    // QUrl escapes every "#" after the first as "%23"; the page wrote them plain.
    QByteArray address = url.toEncoded(QUrl::RemoveFragment);
    if (url.hasFragment())
        address += '#' + url.fragment(QUrl::FullyEncoded).toUtf8().replace("%23", "#");
    return HandleAddress(address.toStdString(), source);
}

bool CommandLinks::HandleConsoleMessage(const QString &message) {
    if (!message.startsWith(nonce_))
        return false;
    const QJsonObject report =
        QJsonDocument::fromJson(message.mid(nonce_.size()).toUtf8()).object();
    const QUrl frame(report.value(QStringLiteral("frame")).toString());
    const QString href = report.value(QStringLiteral("href")).toString();
    HandleAddress(href.toStdString(), frame);
    return true;
}

bool CommandLinks::HandleAddress(const std::string &address, const QUrl &source) {
    const std::optional<CommandLink> link = ParseCommandLink(DecodeNonAsciiEscapes(address));
    if (!link)
        return false;
    if (!IsOwnAddress(source)) {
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
