#include "container/compression.h"

#include "container/errors.h"
#include "container/zlib_slices.h"

#include <zlib.h>

#include <new>

// Compression lives apart from inflation: the reader links only the latter,
// and with it no deflate code.
namespace ebook {

using namespace zlib_slices;

namespace {
constexpr std::size_t kCompressStep = 256;
} // namespace

Bytes CompressBytes(BytesView data, int levelIndex) {
    static const int kLevels[] = {Z_NO_COMPRESSION, Z_BEST_SPEED, Z_DEFAULT_COMPRESSION,
                                  Z_BEST_COMPRESSION};
    if (levelIndex < 0 || levelIndex > 3)
        throw CompressionError(Z_STREAM_ERROR, zError(Z_STREAM_ERROR));

    const std::size_t n = data.size();
    Bytes out;
    try {
        out.resize(RoundDown256(n + n / 10 + 12 + 255));
    } catch (const std::bad_alloc &) {
        throw CompressionError(Z_MEM_ERROR, zError(Z_MEM_ERROR));
    }

    z_stream stream{};
    int rc = deflateInit(&stream, kLevels[levelIndex]);
    if (rc != Z_OK)
        throw CompressionError(rc, zError(rc));

    const char *next = data.data();
    std::size_t left = n;
    std::size_t produced = 0;
    try {
        for (;;) {
            FeedInput(stream, next, left);
            if (produced == out.size())
                out.resize(out.size() + kCompressStep);
            GiveOutput(stream, out, produced);
            const uInt before = stream.avail_out;
            rc = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
            produced += before - stream.avail_out;
            if (rc == Z_STREAM_END)
                break;
            if (rc < 0)
                throw CompressionError(rc, zError(rc));
        }
    } catch (const std::bad_alloc &) {
        deflateEnd(&stream);
        throw CompressionError(Z_MEM_ERROR, zError(Z_MEM_ERROR));
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
    out.resize(produced);
    return out;
}

} // namespace ebook
