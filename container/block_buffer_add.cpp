#include "container/block_buffer.h"

#include "container/compression.h"
#include "container/file_io.h"

// The members that compress sit apart, so a program that only reads blocks
// (the reader) links no deflate code.
namespace ebook {

void BlockBuffer::AddFileBlock(BytesView name, const platform::Path &file) {
    if (name.empty())
        return;
    AddBlock(name, CompressBytes(ReadFileBytes(file)));
}

void BlockBuffer::AddTextBlock(BytesView name, BytesView bytes) {
    if (name.empty())
        return;
    AddBlock(name, CompressBytes(bytes));
}

} // namespace ebook
