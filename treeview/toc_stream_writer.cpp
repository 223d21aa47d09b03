// Writing the contents stream: the compiler's part; a reader only reads it.
#include "treeview/toc_stream.h"

namespace ebook {
namespace {

// Little-endian two's complement: -1 is written as FF FF FF FF and reads back as -1 in
// TocStreamReader::ReadInt32.
void WriteInt32(Bytes &out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((bits >> shift) & 0xFF);
}

} // namespace

void TocStreamWriter::WriteCountedString(Bytes &out, BytesView text) {
    WriteInt32(out, static_cast<std::int32_t>(text.size()));
    out.append(text);
}

// Roots are written at level 0 whatever their own level, and each child at its parent's level plus
// one, so on reading every child has a level above 0 and attaches to its parent.
Bytes TocStreamWriter::SaveTreeToStream(const TocTree &tree) const {
    Bytes out;
    WriteInt32(out, static_cast<std::int32_t>(tree.roots.size()));
    for (const TocNode &node : tree.roots)
        WriteNodeAt(out, node, 0);
    return out;
}

void TocStreamWriter::WriteNode(Bytes &out, const TocNode &node) const {
    WriteNodeAt(out, node, node.level);
}

void TocStreamWriter::WriteNodeAt(Bytes &out, const TocNode &node, std::int32_t level) const {
    WriteCountedString(out, node.text);
    WriteInt32(out, level);
    WriteInt32(out, node.imageIndex);
    WriteInt32(out, node.stateIndex);
    WriteInt32(out, node.selectedIndex);
    // Without a callback or without data the size is -1. Otherwise the callback's answer alone
    // decides how many bytes follow: a size of 512 with 300 bytes of data writes those 300 bytes
    // plus 212 zeros, and 600 bytes are cut to 512.
    std::int32_t size = requestDataSize_ ? requestDataSize_(node) : -1;
    if (!node.data)
        size = -1;
    WriteInt32(out, size);
    if (size > 0) {
        // The size is the tree's answer; data shorter than that is padded, never overread.
        const std::size_t want = static_cast<std::size_t>(size);
        const std::size_t have = node.data->size() < want ? node.data->size() : want;
        out.append(*node.data, 0, have);
        out.append(want - have, '\0');
    }
    WriteInt32(out, static_cast<std::int32_t>(node.children.size()));
    for (const TocNode &child : node.children)
        WriteNodeAt(out, child, level + 1);
}

// With withNodeData false no callback is set, so every node is written with size -1 and no data
// bytes.
Bytes SaveTocStream(const TocTree &tree, bool withNodeData) {
    RequestDataSize size;
    if (withNodeData)
        size = [](const TocNode &) { return kTocNodeDataSize; };
    return TocStreamWriter(size).SaveTreeToStream(tree);
}

} // namespace ebook
