#pragma once
// A tiny HTTP server on 127.0.0.1 for the reader's tests: it stands for "the
// web" (remote pages, redirects, pictures) and records what was asked of it.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>

namespace ebook::test {

class LoopbackServer : public QObject {
    Q_OBJECT
  public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body;
        QByteArray location; // for redirects
    };

    explicit LoopbackServer(QObject *parent = nullptr);

    // "http://127.0.0.1:<port>" (no trailing "/").
    QByteArray origin() const;
    // Answers `path` (with its query, as requested) with `answer`; other
    // paths get 404.
    void Serve(const QByteArray &path, Answer answer) { answers_[path] = std::move(answer); }
    // Every request line's target, in order.
    const QList<QByteArray> &requested() const { return requested_; }
    bool WasRequested(const QByteArray &pathPrefix) const;

  private:
    void Respond(class QTcpSocket *socket);

    QTcpServer server_;
    QMap<QByteArray, Answer> answers_;
    QList<QByteArray> requested_;
};

} // namespace ebook::test
