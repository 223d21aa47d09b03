#include "container/compression.h"

#include "container/errors.h"
#include "container/zlib_slices.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace ebook {

using namespace zlib_slices;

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
