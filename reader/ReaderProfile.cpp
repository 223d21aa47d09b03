#include "reader/ReaderProfile.h"

#include "container/block_index.h"
#include "reader/FolderCaseInterceptor.h"
#include "reader/FolderSite.h"
#include "reader/ReaderPage.h"
#include "reader/TeProtocol.h"
#include "reader/TextEncoding.h"
#include "reader/core/book_pages.h"
#include "reader/reader_scheme.h"

#include <QAction>
#include <QFile>
#include <QLocale>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace ebook::reader {

ReaderProfile::ReaderProfile(QWebEngineView &view, const QString &dialogCaption, QObject *parent)
    : QObject(parent) {
    profile_ = new QWebEngineProfile(this); // off the record: nothing on disk
    profile_->setHttpUserAgent(profile_->httpUserAgent() + QStringLiteral(" eBook"));
    // Pages that name no character set are read by the engine's detection,
    // which falls back on the charset of the system's language.
    profile_->settings()->setDefaultTextEncoding(DefaultTextEncoding(QLocale()));
    // PDF files open in the view like pages; the PDF viewer is the only
    // plugin this engine has.
    profile_->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    page_ = new ReaderPage(profile_, &view);
    page_->setDialogCaption(dialogCaption);
    // A window a page opens shows in the view: the book's pages and the web,
    // never a local file (OPEN# is the way to those).
    // Nor does a page's link or script take the view to such a file (the
    // reader's own loads may: the start page, the table of contents).
    connect(page_, &ReaderPage::beforeNavigate, this,
            [this](const QUrl &url, QWebEnginePage::NavigationType type, bool, bool *cancel) {
                if (type != QWebEnginePage::NavigationTypeTyped &&
                    IsForeignLocalFile(url.toString(QUrl::FullyEncoded).toStdString(),
                                       baseAddress_.toStdString()))
                    *cancel = true;
            });
    connect(page_, &ReaderPage::windowRequested, this, [this](const QUrl &url, bool *refuse) {
        if (!MayOpenInView(url.toString(QUrl::FullyEncoded).toStdString(),
                           baseAddress_.toStdString()))
            *refuse = true;
    });
    view.setPage(page_);
    // The source would open in a window of its own, which the view refuses:
    // not offered.
    page_->action(QWebEnginePage::ViewSource)->setVisible(false);
}

void ReaderProfile::ServeFromMemory(const BlockIndex &image) {
    auto *protocol = new TeProtocol(image, profile_);
    connect(protocol, &TeProtocol::damaged, this, &ReaderProfile::damaged);
    profile_->installUrlSchemeHandler(kSiteScheme, protocol);
    baseAddress_ = SitePrefix();
    InsertFetchOverXhr();
}

void ReaderProfile::InsertFetchOverXhr() {
    QFile fetchScript(QStringLiteral(":/reader/fetch_over_xhr.js"));
    if (!fetchScript.open(QIODevice::ReadOnly))
        return;
    QWebEngineScript script;
    script.setName(QStringLiteral("fetch_over_xhr"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QString::fromUtf8(fetchScript.readAll()));
    profile_->scripts()->insert(script);
}

void ReaderProfile::ServeFromFolder(const QString &folder,
                                    std::function<void(const QString &)> beforeRead) {
    baseAddress_ = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    if (!baseAddress_.endsWith(QLatin1Char('/')))
        baseAddress_ += QLatin1Char('/');
    // The interceptor serves the pages nothing outside the eBook's folder, so
    // every local document in the view is a book page: those may embed
    // pictures and scripts from the web, as pages served from memory do.
    profile_->setUrlRequestInterceptor(
        new FolderCaseInterceptor(folder, baseAddress_, profile_, beforeRead));
    // The files the engine would read differently from the reader's rule are
    // served by the reader, from the folder, on a site of their own.
    profile_->installUrlSchemeHandler(
        kFolderSiteScheme, new FolderSite(folder, baseAddress_, std::move(beforeRead), profile_));
    InsertFetchOverXhr();
    profile_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

} // namespace ebook::reader
