#include "reader/reader_scheme.h"

#include "reader/core/book_pages.h"

#include <QWebEngineUrlScheme>

namespace ebook::reader {

QString SitePrefix() {
    return QStringLiteral("%1://%2/").arg(QLatin1String(kSiteScheme), QLatin1String(kSiteHost));
}

void RegisterReaderScheme() {
    // The pseudo-site of memory mode, and the folder site of folder mode.
    for (const char *name : {kSiteScheme, kFolderSiteScheme}) {
        if (QWebEngineUrlScheme::schemeByName(name).name() == name)
            continue;
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Secure and CORS-enabled so pages may use XHR, module scripts,
        // storage and media as they would on a web server. No local access:
        // book pages read their own book, never the user's files (OPEN#
        // opens those).
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
                        QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

} // namespace ebook::reader
