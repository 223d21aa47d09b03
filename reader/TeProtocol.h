#pragma once
// Memory-mode server: answers every address of the pseudo-site from the
// block of the same name in the eBook's own file image, inflated as the view
// reads it. A missing block gives an empty page; nothing is ever written.
#include "container/block_index.h"

#include <QWebEngineUrlSchemeHandler>

#include <memory>
#include <unordered_map>

class QIODevice;

namespace ebook::reader {

class TeProtocol : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    // `image` must outlive the handler.
    explicit TeProtocol(const BlockIndex &image, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    struct Reply {
        QByteArray mimeType;
        std::unique_ptr<QIODevice> device; // open, read-only
    };
    // The reply for a request URL of the pseudo-site: the page's block as a
    // device that inflates while it is read, with the page's MIME type. A
    // block whose start is damaged answers a plain-text message naming the
    // block and zlib's error.
    Reply Open(const QUrl &url) const;

    struct Answer {
        QByteArray mimeType;
        QByteArray body;
    };
    // Open, read whole (tests and small callers).
    Answer Serve(const QUrl &url) const;

  private:
    const BlockIndex &image_;
    // Inflated sizes of media blocks, by payload: a video asks for many
    // ranges, and each would otherwise count its size again.
    mutable std::unordered_map<const char *, qint64> mediaSizes_;
};

} // namespace ebook::reader
