#pragma once
// Memory-mode server: answers every address of the pseudo-site from the
// block of the same name in the eBook's own file image, decompressed in
// memory. A missing block gives an empty answer; nothing is ever written.
#include "container/block_index.h"

#include <QWebEngineUrlSchemeHandler>

namespace ebook::reader {

class TeProtocol : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    // `image` must outlive the handler.
    explicit TeProtocol(const BlockIndex &image, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    struct Answer {
        QByteArray mimeType;
        QByteArray body;
    };
    // The answer for a request URL of the pseudo-site: the page's block,
    // decompressed, with a MIME type from its extension. A damaged block
    // answers a plain-text message naming the block and zlib's error.
    Answer Serve(const QUrl &url) const;

    // MIME type the web view gets for a page name's extension.
    static QByteArray MimeTypeFor(const QString &pageName);

  private:
    const BlockIndex &image_;
};

} // namespace ebook::reader
