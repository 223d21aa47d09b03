#include "reader/BlockReply.h"

#include "container/errors.h"
#include "reader/ReaderText.h"

#include <cstring>

namespace ebook::reader {

namespace {
constexpr qint64 kScratch = 64 * 1024;
}

BlockReply::BlockReply(BytesView payload, QObject *parent)
    : QIODevice(parent), payload_(payload), stream_(std::make_unique<InflateStream>(payload)) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

QByteArray BlockReply::Peek(qsizetype count) {
    while (ahead_.size() < count && !stream_->AtEnd()) {
        const qsizetype have = ahead_.size();
        ahead_.resize(count);
        const std::size_t got =
            stream_->Read(ahead_.data() + have, static_cast<std::size_t>(count - have));
        ahead_.resize(have + static_cast<qsizetype>(got));
        if (got == 0)
            break;
    }
    return ahead_.left(count);
}

void BlockReply::MakeSeekable(qint64 knownSize) {
    if (size_ >= 0)
        return;
    if (knownSize >= 0) {
        size_ = knownSize;
        return;
    }
    InflateStream counter(payload_);
    QByteArray scratch(kScratch, Qt::Uninitialized);
    qint64 total = 0;
    while (const std::size_t got = counter.Read(scratch.data(), kScratch))
        total += static_cast<qint64>(got);
    size_ = total;
}

qint64 BlockReply::Position() const {
    return static_cast<qint64>(stream_->produced()) - ahead_.size();
}

void BlockReply::Restart() {
    stream_ = std::make_unique<InflateStream>(payload_);
    ahead_.clear();
}

bool BlockReply::Skip(qint64 count) {
    QByteArray scratch(static_cast<qsizetype>(std::min(count, kScratch)), Qt::Uninitialized);
    while (count > 0) {
        const qint64 got = readData(scratch.data(), std::min(count, kScratch));
        if (got <= 0)
            return false;
        count -= got;
    }
    return true;
}

qint64 BlockReply::size() const {
    return size_ >= 0 ? size_ : 0;
}

bool BlockReply::seek(qint64 pos) {
    if (size_ < 0 || pos < 0 || pos > size_)
        return false;
    if (pos < Position())
        Restart();
    if (!Skip(pos - Position()))
        return false;
    return QIODevice::seek(pos);
}

bool BlockReply::atEnd() const {
    return ahead_.isEmpty() && stream_->AtEnd();
}

qint64 BlockReply::bytesAvailable() const {
    if (size_ >= 0)
        return size_ - Position();
    // Unknown until inflated: tell the reader there is more while there is.
    return ahead_.size() + (stream_->AtEnd() ? 0 : kScratch);
}

qint64 BlockReply::readData(char *data, qint64 maxlen) {
    if (maxlen <= 0)
        return 0;
    qint64 done = 0;
    if (!ahead_.isEmpty()) {
        done = std::min<qint64>(maxlen, ahead_.size());
        std::memcpy(data, ahead_.constData(), static_cast<std::size_t>(done));
        ahead_.remove(0, static_cast<qsizetype>(done));
    }
    try {
        if (done < maxlen)
            done += static_cast<qint64>(
                stream_->Read(data + done, static_cast<std::size_t>(maxlen - done)));
        // One byte ahead, so that atEnd() turns true with the last piece
        // rather than after a read that finds nothing.
        if (ahead_.isEmpty() && !stream_->AtEnd())
            Peek(1);
    } catch (const DecompressionError &e) {
        setErrorString(errorText(e.kind()));
        return done > 0 ? done : -1;
    }
    if (done == 0 && stream_->AtEnd())
        return -1; // end of the page
    return done;
}

} // namespace ebook::reader
