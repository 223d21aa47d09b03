#include "container/compression.h"

#include "container/errors.h"
#include "platform/worker_pool.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace ebook {

namespace {

constexpr std::size_t kWindow = 32 * 1024;

// Ends the deflate stream however the piece ends.
struct RawDeflater {
    z_stream stream{};
    explicit RawDeflater(int level) {
        const int rc = deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (rc != Z_OK)
            throw CompressionError(rc, zError(rc));
    }
    ~RawDeflater() { deflateEnd(&stream); }
    RawDeflater(const RawDeflater &) = delete;
    RawDeflater &operator=(const RawDeflater &) = delete;
};

void Check(int rc) {
    if (rc < 0 && rc != Z_BUF_ERROR)
        throw CompressionError(rc, zError(rc));
}

// Piece i of `data` as raw deflate data, primed with the window before it;
// every piece but the last ends on a byte boundary (a sync flush), so the
// pieces follow each other in one stream.
Bytes DeflatePiece(BytesView data, std::size_t start, std::size_t size, int level) {
    RawDeflater z(level);
    const std::size_t primed = std::min(start, kWindow);
    if (primed != 0)
        Check(deflateSetDictionary(&z.stream,
                                   reinterpret_cast<const Bytef *>(data.data()) + start - primed,
                                   uInt(primed)));
    const bool last = start + size == data.size();
    Bytes out(deflateBound(&z.stream, uLong(size)) + 16, '\0');
    z.stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data() + start));
    z.stream.avail_in = uInt(size);
    std::size_t produced = 0;
    for (;;) {
        z.stream.next_out = reinterpret_cast<Bytef *>(&out[produced]);
        z.stream.avail_out = uInt(out.size() - produced);
        const int rc = deflate(&z.stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        Check(rc);
        produced = out.size() - z.stream.avail_out;
        if (last ? rc == Z_STREAM_END : z.stream.avail_in == 0 && z.stream.avail_out != 0)
            break;
        out.resize(out.size() * 2);
    }
    out.resize(produced);
    return out;
}

} // namespace

Bytes CompressBytesInPieces(BytesView data, unsigned threads, std::size_t pieceSize) {
    constexpr int kLevel = Z_BEST_SPEED;
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    // zlib counts a piece in 32 bits.
    pieceSize = std::min<std::size_t>(pieceSize, std::size_t(1) << 30);
    const std::size_t pieces = std::max<std::size_t>(1, (data.size() + pieceSize - 1) / pieceSize);
    std::vector<Bytes> deflated(pieces);
    std::vector<std::exception_ptr> errors(pieces);
    std::atomic<std::size_t> next{0};
    platform::WorkerOptions options;
    options.workers = platform::WorkerCount(threads, pieces);
    platform::RunWorkers(options, [&](unsigned) {
        for (std::size_t i = next++; i < pieces; i = next++) {
            const std::size_t start = i * pieceSize;
            try {
                deflated[i] =
                    DeflatePiece(data, start, std::min(pieceSize, data.size() - start), kLevel);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    });
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
    // The zlib header of a fast level, and the check value of the whole,
    // combined from the pieces'.
    Bytes out("\x78\x01", 2);
    uLong check = adler32(0, nullptr, 0);
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t start = i * pieceSize;
        const std::size_t size = std::min(pieceSize, data.size() - start);
        const uLong piece = adler32_z(adler32(0, nullptr, 0),
                                      reinterpret_cast<const Bytef *>(data.data()) + start, size);
        check = adler32_combine(check, piece, z_off_t(size));
        out += deflated[i];
        Bytes().swap(deflated[i]);
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((check >> shift) & 0xFF);
    return out;
}

} // namespace ebook
