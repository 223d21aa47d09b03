#include "reader/FolderCaseInterceptor.h"

#include "container/block_name.h"
#include "reader/core/book_pages.h"

#include <QUrl>

namespace ebook::reader {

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
    if (Blocked(info.requestUrl())) {
        info.block(true);
        return;
    }
    const QUrl target = Folded(info.requestUrl());
    // The engine reads the file once this returns (on the UI thread in Qt 6).
    if (beforeRead_ && info.requestUrl().isLocalFile())
        beforeRead_((target.isValid() ? target : info.requestUrl()).toLocalFile());
    if (target.isValid())
        info.redirect(target);
}

} // namespace ebook::reader
