/*
 * Inflates a zlib stream held in a byte view, in pieces whose size the caller picks. State keeps
 * the z_stream and the progress behind a pointer, so zlib's types stay out of the header. Read
 * feeds the input in slices and loops until the caller's buffer is full or the stream ends. Any
 * failure, at init or during inflate, is stored, and every later Read throws it again.
 */
#include "container/inflate_stream.h"

#include "container/errors.h"

#include <zlib.h>

#include <climits>

namespace ebook {

struct InflateStream::State {
    z_stream zs{};
    BytesView input;
    // Only ever moves forward by whole slices, so fed minus avail_in is what zlib has actually
    // consumed.
    std::size_t fed = 0; // input bytes given to zlib so far
    std::uint64_t produced = 0;
    bool open = false;
    bool done = false;
    // Z_OK until a failure. Once set, every Read throws it again.
    int error = Z_OK;

    ~State() {
        if (open)
            inflateEnd(&zs);
    }
    // Ends the zlib stream before throwing and clears open, so the destructor does not call
    // inflateEnd a second time.
    [[noreturn]] void Fail(int code) {
        error = code;
        if (open) {
            inflateEnd(&zs);
            open = false;
        }
        throw DecompressionError(code, zError(code));
    }
};

InflateStream::InflateStream(BytesView compressed) : state_(std::make_unique<State>()) {
    state_->input = compressed;
    const int rc = inflateInit(&state_->zs);
    // Throwing from the constructor is deferred: the code waits here, and the first Read reports
    // it as a DecompressionError.
    if (rc != Z_OK)
        state_->error = rc; // reported by the first Read
    else
        state_->open = true;
}

InflateStream::~InflateStream() = default;

std::size_t InflateStream::Read(char *out, std::size_t max) {
    State &s = *state_;
    if (s.error != Z_OK)
        throw DecompressionError(s.error, zError(s.error));
    if (s.done || max == 0)
        return 0;
    std::size_t got = 0;
    while (got < max) {
        // The next slice is loaded only once zlib has used up the last one. avail_in is a uInt, so
        // 5 GiB of input goes in as two slices of UINT_MAX bytes and then the remainder.
        if (s.zs.avail_in == 0 && s.fed < s.input.size()) {
            const std::size_t slice = std::min<std::size_t>(s.input.size() - s.fed, UINT_MAX);
            s.zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(s.input.data() + s.fed));
            s.zs.avail_in = static_cast<uInt>(slice);
            s.fed += slice;
        }
        const std::size_t room = std::min<std::size_t>(max - got, UINT_MAX);
        s.zs.next_out = reinterpret_cast<Bytef *>(out + got);
        s.zs.avail_out = static_cast<uInt>(room);
        // With all input used up and no room to progress, zlib answers Z_BUF_ERROR, which is
        // negative. Fail then throws, and the code maps to DataEndsEarly, so a cut-short stream
        // cannot keep this loop spinning.
        const int rc = inflate(&s.zs, Z_NO_FLUSH);
        got += room - s.zs.avail_out;
        if (rc == Z_STREAM_END) {
            s.done = true;
            // Ending the stream at once frees zlib's memory, and done makes later Reads return 0.
            // Any input bytes after the stream's end are never read.
            inflateEnd(&s.zs);
            s.open = false;
            break;
        }
        // A preset dictionary is never written by this system; a stream that
        // asks for one cannot be read.
        if (rc < 0 || rc == Z_NEED_DICT)
            s.Fail(rc);
    }
    s.produced += got;
    return got;
}

bool InflateStream::AtEnd() const {
    return state_->done;
}

std::uint64_t InflateStream::produced() const {
    return state_->produced;
}

} // namespace ebook
