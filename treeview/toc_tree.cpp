/*
 * Packs a TocNodeData into a zero-filled 512-byte block, storing caption and page each as one
 * length byte followed by the text, at offsets 0 and 256, and reads them back. Unpack clamps each
 * field to the bytes the given block actually holds.
 */
#include "treeview/toc_tree.h"

namespace ebook {

namespace {
constexpr std::size_t kFieldSize = 256;
constexpr std::size_t kMaxText = 255;

// Cut to at most 255 bytes, never inside a UTF-8 character.
BytesView Cut(BytesView text) {
    if (text.size() <= kMaxText)
        return text;
    std::size_t end = kMaxText;
    // If the first excluded byte is a continuation byte, end backs up to that character's lead, so
    // a 3-byte character at bytes 254-256 is dropped whole and 254 bytes remain.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void PutField(Bytes &block, std::size_t offset, BytesView text) {
    const BytesView cut = Cut(text);
    block[offset] = static_cast<char>(cut.size());
    block.replace(offset + 1, cut.size(), cut);
}

Bytes GetField(BytesView block, std::size_t offset) {
    if (offset >= block.size())
        return {};
    std::size_t length = static_cast<unsigned char>(block[offset]);
    const std::size_t available = block.size() - offset - 1;
    // Example: in a 300-byte block whose page length byte says 100, only the 43 bytes present
    // after it are returned.
    if (length > available)
        length = available;
    return Bytes(block.substr(offset + 1, length));
}
} // namespace

Bytes TocNodeData::Pack() const {
    Bytes block(kTocNodeDataSize, '\0');
    PutField(block, 0, caption);
    PutField(block, kFieldSize, page);
    return block;
}

TocNodeData TocNodeData::Unpack(BytesView block) {
    return {GetField(block, 0), GetField(block, kFieldSize)};
}

} // namespace ebook
