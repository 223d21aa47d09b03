#include "compiler/core/build_pipeline_blocks.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/errors.h"
#include "container/file_io.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace ebook::compiler {

namespace {

constexpr std::size_t kSlice = 256 * 1024;

// Ends the deflate stream however the encoding ends.
struct Deflater {
    z_stream stream{};
    Deflater() {
        const int rc = deflateInit(&stream, Z_DEFAULT_COMPRESSION);
        if (rc != Z_OK)
            throw CompressionError(rc, zError(rc));
    }
    ~Deflater() { deflateEnd(&stream); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;
};

} // namespace

std::size_t FileBlock::size() const {
    std::size_t n = 0;
    for (const Bytes &p : pieces)
        n += p.size();
    return n;
}

Bytes FileBlock::Joined() const {
    Bytes out;
    out.reserve(size());
    for (const Bytes &p : pieces)
        out += p;
    return out;
}

FileBlock EncodeFileBlock(BytesView name, const std::filesystem::path &file,
                          const std::atomic<bool> *keepGoing, Bytes *content,
                          std::size_t contentLimit) {
    // The framing of an empty block, split where the payload goes.
    const Bytes frame = EncodeBlock(name, {});
    const std::size_t payloadAt = frame.find(kBlockSeparator) + 1;

    RegularFile in(file);
    FileBlock block;
    block.pieces.push_back(frame.substr(0, payloadAt));
    Deflater z;
    // A thread's slices serve all its files: most files are small, and
    // filling two fresh slices for each cost more than compressing it.
    thread_local Bytes input(kSlice, '\0');
    thread_local Bytes output(kSlice, '\0');
    bool finished = false;
    while (!finished) {
        if (keepGoing && !*keepGoing)
            throw std::runtime_error("cancelled while reading " + file.string());
        const std::size_t got = in.Read(input.data(), input.size());
        const bool last = got < input.size();
        if (content && content->size() < contentLimit)
            content->append(input.data(), std::min(got, contentLimit - content->size()));
        z.stream.next_in = reinterpret_cast<Bytef *>(input.data());
        z.stream.avail_in = static_cast<uInt>(got);
        do {
            z.stream.next_out = reinterpret_cast<Bytef *>(output.data());
            z.stream.avail_out = static_cast<uInt>(output.size());
            const int rc = deflate(&z.stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (rc < 0 && rc != Z_BUF_ERROR)
                throw CompressionError(rc, zError(rc));
            // Pieces of their own size: a small file keeps no slice-sized buffer.
            const std::size_t produced = output.size() - z.stream.avail_out;
            if (produced != 0)
                block.pieces.emplace_back(output.data(), produced);
            finished = rc == Z_STREAM_END;
        } while (!finished && z.stream.avail_out == 0);
    }
    block.pieces.push_back(frame.substr(payloadAt));
    return block;
}

} // namespace ebook::compiler
