#include "reader/FolderCaseInterceptor.h"

#include "container/block_name.h"

#include <QUrl>

namespace ebook::reader {

FolderCaseInterceptor::FolderCaseInterceptor(const QString &folder, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), folder_(folder) {}

QUrl FolderCaseInterceptor::Folded(const QUrl &url) const {
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    if (!path.startsWith(folder_))
        return {};
    const QByteArray below = path.mid(folder_.size()).toUtf8();
    const Bytes folded =
        FoldName(BytesView(below.constData(), static_cast<std::size_t>(below.size())));
    const QString foldedPath =
        folder_ + QString::fromUtf8(folded.data(), static_cast<qsizetype>(folded.size()));
    if (foldedPath == path)
        return {};
    QUrl target = QUrl::fromLocalFile(foldedPath);
    target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    target.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return target;
}

void FolderCaseInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info) {
    const QUrl target = Folded(info.requestUrl());
    if (target.isValid())
        info.redirect(target);
}

} // namespace ebook::reader
