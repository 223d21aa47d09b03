#pragma once
// The last block of every eBook. Blocks have no directory and no lengths, so
// an eBook cut short at a block boundary (an interrupted download or copy)
// looks like a smaller book; this block says where the book data ended when
// it was written, so the reader can tell that the file is incomplete.
#include "container/block_index.h"
#include "container/bytes.h"

#include <cstdint>

namespace ebook {

namespace blocks {
// Payload: the eBook's size in bytes before this block, as decimal text.
constexpr const char *BookEnd = "XEND.QVOC";
} // namespace blocks

// The whole end block (compressed, as every block of an eBook) for a book
// whose bytes before it number `offset`.
Bytes BookEndBlock(std::uint64_t offset);

enum class BookState {
    NoBook,   // a bare reader program: no blocks behind it
    Whole,    // the end block is there, where it says it is
    CutShort, // blocks without their end block, or an end block out of place
    Damaged,  // whole in length, but a block between does not join the next
};

// Whether the blocks of the image end as an eBook's do. Any start marker of
// a block besides the first one (the reader program's own constant) counts as
// book data, unless what would be its name holds a NUL (chance bytes of the
// program's code). Blocks are written back to back, so each one must end right at
// the start marker of the next, from the first block up to the end block: a
// block whose marker, name or separator was overwritten breaks that chain
// (it would otherwise just be missing). Linear: one pass back over the
// markers, and one over the reader program's bytes before the first block.
BookState CheckBookEnd(const BlockIndex &image);

} // namespace ebook
