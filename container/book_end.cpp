#include "container/book_end.h"

#include "container/block_buffer.h"
#include "container/block_name.h"
#include "container/compression.h"
#include "container/errors.h"

#include <algorithm>
#include <string>

namespace ebook {

namespace {
// A block whose start marker or name was overwritten still leaves its end
// marker and name right in front of the first block that is found; a reader
// program ends in its own bytes instead.
bool EndOfALostBlockBefore(BytesView bytes, std::size_t own, std::size_t marker) {
    if (marker < own + kEndMarker.size() + 1)
        return false;
    // Only the longest name's reach is looked at, not the program's bytes.
    const std::size_t from = marker - std::min(marker, kEndMarker.size() + kMaxIndexedName);
    const std::size_t hit = bytes.substr(from, marker - 1 - from).rfind(kEndMarker);
    if (hit == BytesView::npos || from + hit <= own)
        return false;
    const std::size_t end = from + hit;
    const BytesView name = bytes.substr(end + kEndMarker.size(), marker - end - kEndMarker.size());
    return name.find(kBlockSeparator) == BytesView::npos;
}

// Whether a block of that stored name ends right in front of `marker`.
bool EndsAt(BytesView bytes, const BlockIndex::Entry &block, std::size_t marker) {
    const std::size_t length = kEndMarker.size() + block.storedName.size();
    return block.payloadStart + length <= marker &&
           bytes.compare(marker - length, kEndMarker.size(), kEndMarker) == 0 &&
           bytes.compare(marker - block.storedName.size(), block.storedName.size(),
                         block.storedName) == 0;
}

// A start marker in the reader program's machine code or data is followed by
// some bytes up to a chance separator, and those hold a NUL; a block's stored
// name is a file name or one of ours, which never does.
bool NamesABlock(const BlockIndex::Entry &start) {
    return start.storedName.find('\0') == BytesView::npos;
}

// Index in starts() of the first block of the chain that ends at the block
// starts()[last], each block ending right at the marker of the next. Walked
// backwards, so chance markers inside payloads are stepped over and each
// marker is looked at once.
std::size_t ChainStart(const BlockIndex &image, std::size_t first, std::size_t last) {
    const std::vector<BlockIndex::Entry> &starts = image.starts();
    std::size_t chain = last;
    for (std::size_t at = last; at > first;) {
        --at;
        if (EndsAt(image.image(), starts[at], BlockIndex::MarkerOf(starts[chain])))
            chain = at;
    }
    return chain;
}

// Whether a complete block lies before the chain: an end marker of one of
// the blocks there comes before the chain's first marker. The reader
// program's own chance markers find no end there. One pass over the bytes.
bool BlockBeforeChain(const BlockIndex &image, std::size_t first, std::size_t chain) {
    const std::vector<BlockIndex::Entry> &starts = image.starts();
    const BytesView bytes = image.image();
    const std::size_t chainMarker = BlockIndex::MarkerOf(starts[chain]);
    for (std::size_t at = first < chain ? starts[first].payloadStart : chainMarker;;) {
        const std::size_t end = bytes.find(kEndMarker, at);
        if (end == BytesView::npos || end >= chainMarker)
            return false;
        const std::size_t nameStart = end + kEndMarker.size();
        for (std::size_t block = first; block < chain && starts[block].payloadStart <= end;
             ++block) {
            const BytesView name = starts[block].storedName;
            if (nameStart + name.size() <= chainMarker &&
                bytes.compare(nameStart, name.size(), name) == 0)
                return true;
        }
        at = end + 1;
    }
}
} // namespace

Bytes BookEndBlock(std::uint64_t offset) {
    return EncodeBlock(blocks::BookEnd, CompressBytes(std::to_string(offset)));
}

BookState CheckBookEnd(const BlockIndex &image) {
    const BytesView bytes = image.image();
    const std::size_t own = bytes.find(kStartMarker);
    const std::vector<BlockIndex::Entry> &starts = image.starts();
    std::size_t first = 0;
    while (first < starts.size() &&
           (BlockIndex::MarkerOf(starts[first]) == own || !NamesABlock(starts[first])))
        ++first;
    if (first == starts.size())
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
    std::size_t last = first;
    while (BlockIndex::MarkerOf(starts[last]) != marker)
        ++last;
    // The reader program's marker constant may itself head the first block
    // (a program without one): the chain may start there too.
    const std::size_t chain = ChainStart(image, 0, last);
    if (BlockBeforeChain(image, first, chain) ||
        EndOfALostBlockBefore(bytes, own, BlockIndex::MarkerOf(starts[chain])))
        return BookState::Damaged;
    return BookState::Whole;
}

} // namespace ebook
