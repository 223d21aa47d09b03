#include "container/compression.h"

#include "container/errors.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace ebook {

namespace {

constexpr std::size_t kCompressStep = 256;

std::size_t RoundDown256(std::size_t n) { return n & ~static_cast<std::size_t>(255); }

// zlib counts in 32-bit units; larger inputs are handed over in slices.
void FeedInput(z_stream &stream, const char *&next, std::size_t &left) {
    if (stream.avail_in != 0 || left == 0)
        return;
    const std::size_t slice = left < UINT_MAX ? left : UINT_MAX;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
    stream.avail_in = static_cast<uInt>(slice);
    next += slice;
    left -= slice;
}

void GiveOutput(z_stream &stream, Bytes &out, std::size_t produced) {
    const std::size_t space = out.size() - produced;
    stream.next_out = reinterpret_cast<Bytef *>(&out[0] + produced);
    stream.avail_out = static_cast<uInt>(space < UINT_MAX ? space : UINT_MAX);
}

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

std::string TooLargeMessage(std::size_t limit) {
    if (limit >= (1u << 20) && limit % (1u << 20) == 0)
        return "inflates to more than " + std::to_string(limit >> 20) + " MiB";
    return "inflates to more than " + std::to_string(limit) + " bytes";
}

Bytes DecompressBytes(BytesView data, std::size_t limit) {
    // The output grows in steps of the input size, at most 256 KiB at a time:
    // a small step is still in the cache when zlib writes over its zeros.
    const std::size_t step = std::min<std::size_t>(RoundDown256(data.size() + 255), 256u << 10);
    Bytes out;
    z_stream stream{};
    int rc = inflateInit(&stream);
    if (rc != Z_OK)
        throw DecompressionError(rc, zError(rc));

    const char *next = data.data();
    std::size_t left = data.size();
    std::size_t produced = 0;
    try {
        // Room for a typical text ratio is reserved up front: untouched
        // capacity costs no memory, and the string need not move as it grows.
        try {
            const std::size_t guess =
                data.size() < (~std::size_t(0)) / 8 ? data.size() * 8 : data.size();
            out.reserve(std::min(guess, limit == kNoSizeLimit ? guess : limit + 1));
        } catch (const std::bad_alloc &) {
        }
        for (;;) {
            FeedInput(stream, next, left);
            if (produced == out.size()) {
                // One byte past the limit tells a payload that ends exactly
                // at it from one that goes on.
                if (produced > limit)
                    throw DecompressionError(kTooLargeCode, TooLargeMessage(limit));
                const std::size_t room = limit == kNoSizeLimit ? step : limit - produced + 1;
                out.resize(out.size() + std::min(step, room));
            }
            GiveOutput(stream, out, produced);
            const uInt before = stream.avail_out;
            rc = inflate(&stream, Z_NO_FLUSH);
            produced += before - stream.avail_out;
            if (rc == Z_STREAM_END) {
                if (produced > limit)
                    throw DecompressionError(kTooLargeCode, TooLargeMessage(limit));
                break;
            }
            // A preset dictionary is never written by this system; without
            // this check a stream asking for one would loop forever.
            if (rc < 0 || rc == Z_NEED_DICT)
                throw DecompressionError(rc, zError(rc));
        }
    } catch (const std::bad_alloc &) {
        inflateEnd(&stream);
        throw DecompressionError(Z_MEM_ERROR, zError(Z_MEM_ERROR));
    } catch (...) {
        inflateEnd(&stream);
        throw;
    }
    inflateEnd(&stream);
    out.resize(produced);
    return out;
}

} // namespace ebook
