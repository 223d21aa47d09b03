#pragma once
// The saved tree stream of the compiler's two tree lists, carried in project
// files. Little-endian throughout:
//   header (12 bytes: U+2045 "V" "T" U+0002 " " U+2046 as UTF-16LE), int32
//   top-level count, then one node chunk per top-level node.
// Chunk = int32 type + int32 size (bytes after the header) + body.
//   1 node: a base chunk, an optional user chunk, an optional caption chunk
//   2 base: uint32 child count, uint32 height, uint16 states, uint8 align,
//           uint8 check state, uint8 check type, uint32 reserved; then the
//           children's node chunks
//   3 caption: UTF-16LE text, no terminator
//   4 user: the tree's own node data
#include "container/bytes.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ebook {

enum class SavedTreeErrorKind {
    NotEnoughData,
    WrongFormat,
    UnknownVersion,
    MissingAnchor,
    UnexpectedData
};

class SavedTreeError : public std::runtime_error {
  public:
    explicit SavedTreeError(SavedTreeErrorKind kind);
    SavedTreeErrorKind kind() const { return kind_; }

  private:
    SavedTreeErrorKind kind_;
};

namespace tree_state {
constexpr std::uint16_t Initialized = 1u << 0;
constexpr std::uint16_t Disabled = 1u << 3;
constexpr std::uint16_t Expanded = 1u << 5;
constexpr std::uint16_t HasChildren = 1u << 6;
constexpr std::uint16_t Visible = 1u << 7;
constexpr std::uint16_t Selected = 1u << 8;
// Never written: they only mean something while the tree is running.
constexpr std::uint16_t Transient = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 9);
} // namespace tree_state

struct SavedTreeNode {
    std::uint32_t height = 18;
    std::uint16_t states = tree_state::Initialized | tree_state::Visible;
    std::uint8_t align = 50;
    std::uint8_t checkState = 0;
    std::uint8_t checkType = 0;
    std::optional<Bytes> userData; // nullopt: no user chunk
    Bytes caption;                 // UTF-8; no caption chunk when empty
    std::vector<SavedTreeNode> children;
};

constexpr std::size_t kSavedTreeMaxDepth = 2048;

Bytes SaveTreeStream(const std::vector<SavedTreeNode> &roots);
// Throws SavedTreeError for a short, foreign, newer or damaged stream, and for
// nesting deeper than kSavedTreeMaxDepth. Memory stays proportional to the
// stream: counts are never trusted for allocation.
std::vector<SavedTreeNode> LoadTreeStream(BytesView stream);

// The user data of both trees: strings as int32 byte length + bytes.
void AppendCountedString(Bytes &out, BytesView text);
class CountedStringReader {
  public:
    explicit CountedStringReader(BytesView data) : data_(data) {}
    // Throws SavedTreeError(NotEnoughData) when the string does not fit.
    Bytes Read();

  private:
    BytesView data_;
    std::size_t pos_ = 0;
};

// Text conversions of the caption chunk; invalid input becomes U+FFFD.
Bytes Utf8ToUtf16Le(BytesView utf8);
Bytes Utf16LeToUtf8(BytesView utf16);

} // namespace ebook
