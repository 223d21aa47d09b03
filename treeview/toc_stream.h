#pragma once
// The TOC stream: 32-bit little-endian counts, counted strings, depth-first
// node records (text, level, image, state, selected, data size + data,
// child count, children).
#include "container/bytes.h"
#include "treeview/toc_tree.h"

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace ebook {

enum class TocStreamErrorKind { Truncated, BadLength, TooDeep };

class TocStreamError : public std::runtime_error {
  public:
    TocStreamError(TocStreamErrorKind kind, const std::string &message)
        : std::runtime_error(message), kind_(kind) {}
    TocStreamErrorKind kind() const { return kind_; }

  private:
    TocStreamErrorKind kind_;
};

// Answer for a node's data size while writing (the reader's and the
// compiler's trees answer 512). Without one, every node is written with -1.
using RequestDataSize = std::function<std::int32_t(const TocNode &)>;

class TocStreamWriter {
  public:
    explicit TocStreamWriter(RequestDataSize requestDataSize = {})
        : requestDataSize_(std::move(requestDataSize)) {}
    Bytes SaveTreeToStream(const TocTree &tree) const;
    // Writes the node at its own `level`, its children one level deeper.
    void WriteNode(Bytes &out, const TocNode &node) const;
    static void WriteCountedString(Bytes &out, BytesView text);

  private:
    void WriteNodeAt(Bytes &out, const TocNode &node, std::int32_t level) const;
    RequestDataSize requestDataSize_;
};

class TocStreamReader {
  public:
    explicit TocStreamReader(BytesView stream) : in_(stream) {}
    // Throws TocStreamError on a damaged or truncated stream; never reads past
    // the end, never allocates more than the stream could hold.
    TocTree LoadTreeFromStream();
    // Reads one node record with its children. A node whose level is 0 or
    // less, or that has no parent, goes to the end of `roots`; any other
    // becomes the last child of `parent` (which may be one of `roots`).
    void ReadNode(std::vector<TocNode> &roots, TocNode *parent, int depth);
    Bytes ReadCountedString();

    // Deeper nesting is refused (TooDeep) rather than risking the stack.
    static constexpr int kMaxDepth = 256;

  private:
    // `parent` is either an element of `roots` (by index, because appending
    // to `roots` moves its elements) or a node below them.
    struct ParentRef {
        TocNode *node = nullptr;
        std::size_t rootIndex = 0;
        bool isRoot = false;
    };
    void ReadNodeAt(std::vector<TocNode> &roots, ParentRef parent, int depth);
    std::int32_t ReadInt32();
    std::int32_t ReadCount(const char *what);
    [[noreturn]] void Fail(TocStreamErrorKind kind, const std::string &what) const;
    BytesView in_;
    std::size_t pos_ = 0;
};

// Convenience wrappers.
Bytes SaveTocStream(const TocTree &tree, bool withNodeData = true);
TocTree LoadTocStream(BytesView stream);

} // namespace ebook
