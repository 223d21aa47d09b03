// Block lookup and decompression on arbitrary images: the index must give the
// linear scan's answer, and nothing may crash or read out of bounds. Each
// payload inflates the same whole, under a size limit and piece by piece
// (pieces of a size the input picks): the same bytes or the same error.
#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/inflate_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Outcome {
    ebook::Bytes bytes;
    std::string error; // empty when it inflated
};

Outcome Whole(ebook::BytesView payload, std::size_t limit = ebook::kNoSizeLimit) {
    try {
        return {ebook::DecompressBytes(payload, limit), {}};
    } catch (const ebook::DecompressionError &e) {
        return {{}, e.what()};
    }
}

Outcome Streamed(ebook::BytesView payload, std::size_t piece) {
    Outcome outcome;
    ebook::InflateStream stream(payload);
    std::vector<char> buffer(piece);
    try {
        while (const std::size_t got = stream.Read(buffer.data(), piece))
            outcome.bytes.append(buffer.data(), got);
    } catch (const ebook::DecompressionError &e) {
        outcome.error = e.what();
        return outcome;
    }
    if (!stream.AtEnd() || stream.produced() != outcome.bytes.size())
        std::abort();
    return outcome;
}

void CompareInflaters(ebook::BytesView payload, std::size_t piece) {
    const Outcome whole = Whole(payload);
    const Outcome streamed = Streamed(payload, piece);
    if (whole.error != streamed.error)
        std::abort();
    if (!whole.error.empty())
        return;
    if (whole.bytes != streamed.bytes)
        std::abort();
    // Exactly its size passes the limit; one byte less is refused.
    if (!Whole(payload, whole.bytes.size()).error.empty())
        std::abort();
    if (!whole.bytes.empty() && Whole(payload, whole.bytes.size() - 1).error.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const ebook::BytesView image(reinterpret_cast<const char *>(data), size);
    const ebook::BlockIndex index(image);
    // Names cut from the input itself, so that some of them exist.
    for (std::size_t start = 0; start < size && start < 64; start += 7) {
        const ebook::BytesView name = image.substr(start, 1 + (start * 3) % 11);
        const auto linear = ebook::LocateBlock(image, name);
        const auto indexed = index.Locate(name);
        if (linear.has_value() != indexed.has_value())
            std::abort();
        if (linear && (linear->bytes.data() != indexed->bytes.data() ||
                       linear->bytes.size() != indexed->bytes.size()))
            std::abort();
        ebook::IsSafeRelativeName(name);
    }
    const std::size_t piece =
        size == 0 ? 1 : 1 + data[size - 1] % 64 * (data[0] % 4 == 0 ? 997 : 1);
    for (const auto &entry : index.entries())
        CompareInflaters(index.PayloadAt(entry).bytes, piece);
    return 0;
}
