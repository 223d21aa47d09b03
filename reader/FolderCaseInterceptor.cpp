#include "reader/FolderCaseInterceptor.h"

#include "container/block_name.h"
#include "reader/core/book_pages.h"
#include "reader/core/page_reply.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace ebook::reader {

QString FoldedPath(const QString &folder, const QString &path) {
    if (!path.startsWith(folder))
        return {};
    const QByteArray below = path.mid(folder.size()).toUtf8();
    const Bytes folded =
        FoldName(BytesView(below.constData(), static_cast<std::size_t>(below.size())));
    return folder + QString::fromUtf8(folded.data(), static_cast<qsizetype>(folded.size()));
}

FolderCaseInterceptor::FolderCaseInterceptor(const QString &folder, const QString &baseAddress,
                                             QObject *parent,
                                             std::function<void(const QString &)> beforeRead)
    : QWebEngineUrlRequestInterceptor(parent), folder_(folder), base_(baseAddress.toStdString()),
      beforeRead_(std::move(beforeRead)) {}

bool FolderCaseInterceptor::Blocked(const QUrl &url) const {
    return IsForeignLocalFile(url.toString(QUrl::FullyEncoded).toStdString(), base_);
}

QUrl FolderCaseInterceptor::Folded(const QUrl &url) const {
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    const QString foldedPath = FoldedPath(folder_, path);
    if (foldedPath.isEmpty() || foldedPath == path)
        return {};
    QUrl target = QUrl::fromLocalFile(foldedPath);
    target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    target.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return target;
}

QUrl FolderCaseInterceptor::OwnServing(const QUrl &fileUrl) const {
    const QString path = fileUrl.toLocalFile();
    if (!path.startsWith(folder_) || !QFileInfo(path).isFile())
        return {}; // a missing file gets the engine's error page
    const QByteArray name = path.mid(folder_.size()).toUtf8();
    const bool misread = EngineMisreadsLocalFile(name.toStdString(), [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly)
                   ? file.read(static_cast<qint64>(kServedTypeBytes)).toStdString()
                   : std::string();
    });
    if (!misread)
        return {};
    return QUrl(QString::fromStdString(
        FolderSiteAddress(fileUrl.toString(QUrl::FullyEncoded).toStdString(), base_)));
}

void FolderCaseInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
    if (Blocked(info.requestUrl())) {
        info.block(true);
        return;
    }
    if (!info.requestUrl().isLocalFile())
        return;
    const QUrl folded = Folded(info.requestUrl());
    const QUrl file = folded.isValid() ? folded : info.requestUrl();
    // The engine reads the file once this returns (on the UI thread in Qt 6).
    if (beforeRead_)
        beforeRead_(file.toLocalFile());
    const QUrl own = OwnServing(file);
    if (own.isValid())
        info.redirect(own);
    else if (folded.isValid())
        info.redirect(folded);
}

} // namespace ebook::reader
