#include "reader/TeProtocol.h"

#include "container/errors.h"
#include "reader/core/page_name.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

namespace ebook::reader {

TeProtocol::TeProtocol(const BlockIndex &image, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), image_(image) {}

QByteArray TeProtocol::MimeTypeFor(const QString &pageName) {
    static const QMimeDatabase db;
    const QString lower = pageName.toLower();
    // Pages saved with these extensions are HTML to every browser; the MIME
    // database would call .htm files "text/html" too, but be explicit for
    // the common cases and for module scripts, which need a JavaScript type.
    if (lower.endsWith(QLatin1String(".htm")) || lower.endsWith(QLatin1String(".html")))
        return "text/html";
    if (lower.endsWith(QLatin1String(".js")) || lower.endsWith(QLatin1String(".mjs")))
        return "text/javascript";
    if (lower.endsWith(QLatin1String(".css")))
        return "text/css";
    const QMimeType type = db.mimeTypeForFile(pageName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return "application/octet-stream";
    return type.name().toLatin1();
}

TeProtocol::Answer TeProtocol::Serve(const QUrl &url) const {
    const std::string encoded = url.path(QUrl::FullyEncoded).toStdString();
    // The path starts with the "/" that ends the prefix.
    const std::string name = PageNameFromAddress(encoded.empty() ? encoded : encoded.substr(1));
    const QString pageName = QString::fromStdString(name);
    Answer answer{MimeTypeFor(pageName), {}};
    try {
        const Bytes body = image_.Get(name);
        answer.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    } catch (const DecompressionError &e) {
        answer.mimeType = "text/plain";
        answer.body = QStringLiteral("cannot decompress block %1: %2")
                          .arg(pageName, QString::fromStdString(e.what()))
                          .toUtf8();
    }
    return answer;
}

void TeProtocol::requestStarted(QWebEngineUrlRequestJob *job) {
    const Answer answer = Serve(job->requestUrl());
    auto *buffer = new QBuffer(job);
    buffer->setData(answer.body);
    job->reply(answer.mimeType, buffer);
}

} // namespace ebook::reader
