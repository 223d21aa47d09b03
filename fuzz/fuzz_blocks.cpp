// Block lookup and decompression on arbitrary images: the index must give the
// linear scan's answer, and nothing may crash or read out of bounds.
#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"

#include <cstdint>
#include <cstdlib>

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
    for (const auto &entry : index.entries()) {
        const ebook::RawPayload payload = index.PayloadAt(entry);
        try {
            ebook::DecompressBytes(payload.bytes);
        } catch (const ebook::DecompressionError &) {
        }
    }
    return 0;
}
