#include "reader/FolderSite.h"

#include "reader/FolderCaseInterceptor.h"
#include "reader/core/book_pages.h"
#include "reader/core/page_reply.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineUrlRequestJob>

#include <memory>

namespace ebook::reader {

FolderSite::FolderSite(const QString &folder, const QString &baseAddress,
                       std::function<void(const QString &)> beforeRead, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), folder_(folder), base_(baseAddress.toStdString()),
      beforeRead_(std::move(beforeRead)) {
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (!real.isEmpty())
        realFolder_ = real + QLatin1Char('/');
}

QString FolderSite::FileOf(const QUrl &url) const {
    const std::string site = url.toString(QUrl::FullyEncoded).toStdString();
    const std::string file = FolderFileAddress(site, base_);
    if (file == site || !IsBookAddress(file, base_))
        return {};
    const QString path = FoldedPath(folder_, QUrl(QString::fromStdString(file)).toLocalFile());
    if (path.isEmpty())
        return {};
    if (beforeRead_)
        beforeRead_(path);
    const QFileInfo info(path);
    // The folder holds the book's files only; a link would lead elsewhere.
    if (realFolder_.isEmpty() || !info.isFile() ||
        !info.canonicalFilePath().startsWith(realFolder_))
        return {};
    return path;
}

void FolderSite::requestStarted(QWebEngineUrlRequestJob *job) {
    const QString path = FileOf(job->requestUrl());
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QByteArray head = file->peek(static_cast<qint64>(kServedTypeBytes));
    const QByteArray name = path.mid(folder_.size()).toUtf8();
    const std::string type =
        ServedContentType(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                          std::string_view(head.constData(), static_cast<std::size_t>(head.size())),
                          head.size() == file->size());
    QFile *device = file.release();
    device->setParent(job); // lives as long as the request
    job->reply(QByteArray::fromStdString(type), device);
}

} // namespace ebook::reader
