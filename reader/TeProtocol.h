#pragma once
// Memory-mode server: answers every address of the pseudo-site from the
// block of the same name in the eBook's own file image. Documents are served
// whole up to a cap, pictures and media inflated as the view reads them. A
// missing block gives an empty page; a damaged one (or a missing one in an
// eBook cut short or otherwise damaged) a page that says the eBook is damaged and which page.
// Nothing is ever written.
#include "container/block_index.h"
#include "container/book_end.h"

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
        QString problem;                   // set for the damaged-eBook page
    };
    // The reply for a request URL of the pseudo-site: the page with its
    // MIME type, or the damaged-eBook page.
    Reply Open(const QUrl &url) const;

    struct Answer {
        QByteArray mimeType;
        QByteArray body;
    };
    // Open, read whole (tests and small callers).
    Answer Serve(const QUrl &url) const;

    // The page shown instead of a page that cannot be read: it names the
    // eBook as damaged and says why (`detail`).
    static QByteArray DamagedPage(const QString &detail);

  signals:
    // A request was answered with the damaged-eBook page; `problem` says
    // which page and why.
    void damaged(const QString &problem);

  private:
    const BlockIndex &image_;
    BookState book_ = BookState::Whole;
    // Inflated sizes of media blocks, by payload: a video asks for many
    // ranges, and each would otherwise count its size again.
    mutable std::unordered_map<const char *, qint64> mediaSizes_;
};

} // namespace ebook::reader
