#pragma once
// A page's bytes as the web view reads them: inflated from the block piece by
// piece, so a page costs the reader only what is in flight, whatever its size.
#include "container/bytes.h"
#include "container/inflate_stream.h"

#include <QIODevice>

#include <memory>

namespace ebook::reader {

class BlockReply : public QIODevice {
    Q_OBJECT
  public:
    // `payload` (a zlib stream) must outlive the device. Opened read-only.
    explicit BlockReply(BytesView payload, QObject *parent = nullptr);

    // The first `count` bytes (fewer for a shorter page), kept for the
    // reader. Throws DecompressionError when the start of the block is damaged.
    QByteArray Peek(qsizetype count);
    // True when Peek has seen the whole page.
    bool PeekedWhole() const { return stream_->AtEnd(); }
    // Makes the device random-access (media elements ask for ranges): one
    // pass counts the size, unless `knownSize` (from an earlier reply of the
    // same block) gives it; a seek back starts inflating again from the
    // block's start. Throws DecompressionError for a damaged block.
    void MakeSeekable(qint64 knownSize = -1);

    bool isSequential() const override { return size_ < 0; }
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    qint64 bytesAvailable() const override;

  protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *, qint64) override { return -1; }

  private:
    // Inflated position of the next byte readData hands out.
    qint64 Position() const;
    void Restart();
    bool Skip(qint64 count);

    BytesView payload_;
    std::unique_ptr<InflateStream> stream_;
    QByteArray ahead_; // inflated by Peek, not yet read
    qint64 size_ = -1; // known only once seekable
};

} // namespace ebook::reader
