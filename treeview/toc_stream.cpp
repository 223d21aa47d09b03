/*
 * Parses the contents stream into a TocTree with a single cursor, pos_, which every read advances
 * and checks against the remaining bytes first. LoadTreeFromStream reads a checked top-level count
 * and calls ReadNodeAt once per root. ReadNodeAt reads one record, appends the node to the roots
 * or to its parent's children, then recurses for the node's own child count. Parents are passed as
 * a ParentRef, by index into roots or by pointer below them, because roots may reallocate while a
 * subtree is read. Every failure throws TocStreamError with a message naming the problem and the
 * offset reached.
 */
#include "treeview/toc_stream.h"

#include <type_traits>

namespace ebook {

// ReadNodeAt keeps pointers to nodes below the roots while `roots` grows.
static_assert(std::is_nothrow_move_constructible_v<TocNode>);

namespace {
// Text length, level, three image indexes, data size and child count.
constexpr std::size_t kSmallestNode = 7 * 4;
} // namespace

// The offset is pos_ at the moment of failure; for a count or length that does not fit, it already
// lies past that 4-byte field.
void TocStreamReader::Fail(TocStreamErrorKind kind, const std::string &what) const {
    throw TocStreamError(kind, "damaged toc stream: " + what + " at offset " +
                                   std::to_string(pos_) + " of " + std::to_string(in_.size()) +
                                   " bytes");
}

// Little-endian; the bits are reinterpreted as signed, so FF FF FF FF reads as -1.
std::int32_t TocStreamReader::ReadInt32() {
    if (in_.size() - pos_ < 4)
        Fail(TocStreamErrorKind::Truncated, "stream ends inside a number");
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(in_[pos_ + static_cast<std::size_t>(i)]);
    pos_ += 4;
    return static_cast<std::int32_t>(bits);
}

std::int32_t TocStreamReader::ReadCount(const char *what) {
    const std::int32_t count = ReadInt32();
    // Every node takes at least 28 bytes, so with 100 bytes left at most 3 nodes can follow; a
    // larger or negative count is refused before any loop runs on it.
    if (count < 0 || static_cast<std::size_t>(count) > (in_.size() - pos_) / kSmallestNode)
        Fail(TocStreamErrorKind::BadLength,
             std::string(what) + " " + std::to_string(count) + " does not fit the stream");
    return count;
}

Bytes TocStreamReader::ReadCountedString() {
    const std::int32_t length = ReadInt32();
    // Negative lengths are refused, and a length of 0 gives an empty text.
    if (length < 0 || static_cast<std::size_t>(length) > in_.size() - pos_)
        Fail(TocStreamErrorKind::BadLength,
             "text length " + std::to_string(length) + " does not fit the stream");
    Bytes text(in_.substr(pos_, static_cast<std::size_t>(length)));
    pos_ += static_cast<std::size_t>(length);
    return text;
}

TocTree TocStreamReader::LoadTreeFromStream() {
    TocTree tree;
    // Each root is read with an empty ParentRef, which has no node and is not a root, so every
    // top-level record becomes a root whatever its level.
    const std::int32_t count = ReadCount("top-level count");
    for (std::int32_t i = 0; i < count; ++i)
        ReadNodeAt(tree.roots, {}, 0);
    return tree;
}

// Converts the raw parent pointer: a pointer into roots' current buffer becomes an index, any
// other pointer is kept as it is, and null means no parent.
void TocStreamReader::ReadNode(std::vector<TocNode> &roots, TocNode *parent, int depth) {
    ParentRef ref;
    if (parent && !roots.empty() && parent >= roots.data() &&
        parent < roots.data() + roots.size()) {
        ref.isRoot = true;
        ref.rootIndex = static_cast<std::size_t>(parent - roots.data());
    } else {
        ref.node = parent;
    }
    ReadNodeAt(roots, ref, depth);
}

void TocStreamReader::ReadNodeAt(std::vector<TocNode> &roots, ParentRef parent, int depth) {
    // Top-level records are at depth 0, so depth 257 is refused.
    if (depth > kMaxDepth)
        Fail(TocStreamErrorKind::TooDeep, "nodes nested deeper than " + std::to_string(kMaxDepth));
    TocNode node;
    node.text = ReadCountedString();
    node.level = ReadInt32();
    node.imageIndex = ReadInt32();
    node.stateIndex = ReadInt32();
    node.selectedIndex = ReadInt32();
    const std::int32_t dataSize = ReadInt32();
    // A size of zero or less reads no bytes and leaves data as nullopt, which is how the writer's
    // -1 reads back.
    if (dataSize > 0) {
        if (static_cast<std::size_t>(dataSize) > in_.size() - pos_)
            Fail(TocStreamErrorKind::BadLength,
                 "data size " + std::to_string(dataSize) + " does not fit the stream");
        node.data = Bytes(in_.substr(pos_, static_cast<std::size_t>(dataSize)));
        pos_ += static_cast<std::size_t>(dataSize);
    }
    // The child count is checked against what remains after this node's data.
    const std::int32_t children = ReadCount("child count");

    // Resolved just before use, so an index still finds the right root after earlier appends have
    // reallocated roots.
    TocNode *parentNode = parent.isRoot ? &roots[parent.rootIndex] : parent.node;
    ParentRef self;
    // A node with level 0 or less becomes a root even when a parent was given; its own children
    // then attach to it.
    if (node.level <= 0 || !parentNode) {
        roots.push_back(std::move(node));
        self.isRoot = true;
        // A root is referred to by index because reading its children may append further roots.
        self.rootIndex = roots.size() - 1;
    } else {
        parentNode->children.push_back(std::move(node));
        // Nodes below the roots keep their address when `roots` grows, and
        // their own vector only grows after this node's subtree is done.
        self.node = &parentNode->children.back();
    }
    for (std::int32_t i = 0; i < children; ++i)
        ReadNodeAt(roots, self, depth + 1);
}

TocTree LoadTocStream(BytesView stream) {
    return TocStreamReader(stream).LoadTreeFromStream();
}

} // namespace ebook
