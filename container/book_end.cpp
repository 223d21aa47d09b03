#include "container/book_end.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"
#include "container/errors.h"

#include <string>

namespace ebook {

Bytes BookEndBlock(std::uint64_t offset) {
    return EncodeBlock(blocks::BookEnd, CompressBytes(std::to_string(offset)));
}

BookState CheckBookEnd(const BlockIndex &image) {
    const BytesView bytes = image.image();
    const std::size_t own = bytes.find(kStartMarker);
    bool anyBlock = false;
    for (const BlockIndex::Entry &entry : image.starts()) {
        if (BlockIndex::MarkerOf(entry) != own) {
            anyBlock = true;
            break;
        }
    }
    if (!anyBlock)
        return BookState::NoBook;
    const auto end = image.Locate(blocks::BookEnd);
    if (!end || !end->complete)
        return BookState::CutShort;
    const std::size_t payloadStart = static_cast<std::size_t>(end->bytes.data() - bytes.data());
    const std::size_t marker =
        payloadStart - 1 - std::char_traits<char>::length(blocks::BookEnd) - kStartMarker.size();
    try {
        // 20 digits hold any 64-bit size.
        const Bytes text = DecompressBytes(end->bytes, 20);
        if (text.empty() || text.find_first_not_of("0123456789") != Bytes::npos ||
            text != std::to_string(marker))
            return BookState::CutShort;
    } catch (const DecompressionError &) {
        return BookState::CutShort;
    }
    return BookState::Whole;
}

} // namespace ebook
