/*
 * Writes and reads the saved tree stream laid out in its header. SaveTreeStream emits the fixed
 * header, a root count and one node chunk per root. WriteNode nests each child's node chunk inside
 * its parent's base chunk and back-patches every chunk size once the body is known. LoadTreeStream
 * checks the header and version, then hands each root to a Loader: its ReadNode walks one node's
 * chunks, and its ReadBase reads the fixed base fields and recurses for the children, all within
 * explicit [pos, end) bounds on one shared view. Failures are thrown as SavedTreeError; the
 * counted strings of the user chunks and the caption text conversions reuse the same little-endian
 * helpers.
 */
#include "treeview/saved_tree_stream.h"

#include <cstring>

namespace ebook {

namespace {

// SaveTreeStream copies all 12 bytes verbatim; LoadTreeStream compares every byte except 6-7,
// which it reads as the version instead.
constexpr unsigned char kHeader[12] = {0x45, 0x20, 0x56, 0x00, 0x54, 0x00,
                                       0x02, 0x00, 0x20, 0x00, 0x46, 0x20};
// Newest version that is read; a higher number at bytes 6-7 is refused as UnknownVersion, and
// lower ones are accepted.
constexpr std::uint16_t kStreamVersion = 2;
constexpr std::int32_t kNodeChunk = 1;
constexpr std::int32_t kBaseChunk = 2;
constexpr std::int32_t kCaptionChunk = 3;
constexpr std::int32_t kUserChunk = 4;
// The 4-byte type plus the 4-byte size.
constexpr std::size_t kChunkHeaderSize = 8;
// 4 child count + 4 height + 2 states + 1 align + 1 check state + 1 check type + 4 reserved = 17.
constexpr std::size_t kBaseBodySize = 17;

// Used only by the SavedTreeError constructor; every enumerator has a case, so the trailing empty
// string is reached only by a value outside the enum.
const char *MessageOf(SavedTreeErrorKind kind) {
    switch (kind) {
    case SavedTreeErrorKind::NotEnoughData:
        return "不能加载树形结构，没有足够数据可用。";
    case SavedTreeErrorKind::WrongFormat:
        return "不能加载树形结构，格式错误。";
    case SavedTreeErrorKind::UnknownVersion:
        return "不能加载树形结构，版本未知。";
    case SavedTreeErrorKind::MissingAnchor:
        return "流数据被损坏。缺少某个节点的锚定块。";
    case SavedTreeErrorKind::UnexpectedData:
        return "流数据被损坏。在节点的结尾后面有未预料的数据。";
    }
    return "";
}

// Being [[noreturn]], it lets each caller's check stand as a bare if-statement with nothing after
// the failure.
[[noreturn]] void Fail(SavedTreeErrorKind kind) {
    throw SavedTreeError(kind);
}

// Least significant byte first: 0x12345678 is appended as 78 56 34 12.
void Put32(Bytes &out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(Bytes &out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
// Overwrites four bytes that are already in place; for a size field, BeginChunk has already
// appended them.
void Patch32(Bytes &out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The inverse of Put32: it starts at byte at+3 and shifts each lower byte in, so 78 56 34 12 gives
// 0x12345678. Callers check that the four bytes exist first.
std::uint32_t Get32(BytesView in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}
std::uint16_t Get16(BytesView in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}

// Starts a chunk; returns the offset of its size field for Patch32.
std::size_t BeginChunk(Bytes &out, std::int32_t type) {
    Put32(out, static_cast<std::uint32_t>(type));
    const std::size_t at = out.size();
    // A zero placeholder that EndChunk replaces once the body length is known.
    Put32(out, 0);
    return at;
}
// The size counts the bytes after the size field. A chunk begun on an empty buffer has its size at
// offset 4; after a 17-byte body, out.size() is 25, and 25 - 4 - 4 = 17 is patched in.
void EndChunk(Bytes &out, std::size_t sizeAt) {
    Patch32(out, sizeAt, static_cast<std::uint32_t>(out.size() - sizeAt - 4));
}

// The chunks are nested as node, then base with the children inside it, then the optional user and
// caption chunks. Both open size fields are patched only after the children are written, so each
// one covers its whole subtree.
void WriteNode(Bytes &out, const SavedTreeNode &node) {
    const std::size_t nodeAt = BeginChunk(out, kNodeChunk);
    const std::size_t baseAt = BeginChunk(out, kBaseChunk);
    // The count comes before the children so that ReadBase knows how many node chunks to read
    // inside this base chunk.
    Put32(out, static_cast<std::uint32_t>(node.children.size()));
    Put32(out, node.height);
    // Transient bits are cleared on saving, so a reloaded node never has them set.
    Put16(out, static_cast<std::uint16_t>(node.states & ~tree_state::Transient));
    out.push_back(static_cast<char>(node.align));
    out.push_back(static_cast<char>(node.checkState));
    out.push_back(static_cast<char>(node.checkType));
    // The reserved field is always written as zero; the reader skips it as part of the 17-byte
    // base body.
    Put32(out, 0);
    for (const auto &child : node.children)
        WriteNode(out, child);
    EndChunk(out, baseAt);
    // A present but empty userData still gets a zero-size user chunk and reloads as present; only
    // nullopt leaves the chunk out.
    if (node.userData) {
        const std::size_t userAt = BeginChunk(out, kUserChunk);
        out += *node.userData;
        EndChunk(out, userAt);
    }
    // An empty caption writes no chunk and reloads as empty, so empty and absent come out the
    // same.
    if (!node.caption.empty()) {
        const std::size_t captionAt = BeginChunk(out, kCaptionChunk);
        out += Utf8ToUtf16Le(node.caption);
        EndChunk(out, captionAt);
    }
    EndChunk(out, nodeAt);
}

// Holds only the whole stream; positions and bounds travel through the calls, so one Loader serves
// every root in turn.
class Loader {
  public:
    explicit Loader(BytesView in) : in_(in) {}

    // Reads the node chunk at `pos` inside [pos, end); returns the offset
    // behind it. `end` is the stream's end for top-level nodes.
    std::size_t ReadNode(std::size_t pos, std::size_t end, bool topLevel, std::size_t depth,
                         SavedTreeNode &node) {
        // Roots are at depth 0, so nesting 2048 levels below a root is accepted and the next level
        // is refused; this bounds the ReadNode/ReadBase recursion.
        if (depth > kSavedTreeMaxDepth)
            Fail(SavedTreeErrorKind::WrongFormat);
        // pos never passes end here, so the subtraction cannot wrap. At top level, a short
        // remainder means the stream stops early; inside a base chunk, it means a promised child
        // is not there.
        if (end - pos < kChunkHeaderSize)
            Fail(topLevel ? SavedTreeErrorKind::NotEnoughData : SavedTreeErrorKind::MissingAnchor);
        if (static_cast<std::int32_t>(Get32(in_, pos)) != kNodeChunk)
            Fail(SavedTreeErrorKind::MissingAnchor);
        const std::uint32_t size = Get32(in_, pos + 4);
        pos += kChunkHeaderSize;
        // Comparing with end - pos instead of computing pos + size keeps a huge size from
        // overflowing.
        if (size > end - pos)
            Fail(topLevel ? SavedTreeErrorKind::NotEnoughData : SavedTreeErrorKind::UnexpectedData);
        const std::size_t nodeEnd = pos + size;
        // Sub-chunks may come in any order.
        while (pos < nodeEnd) {
            if (nodeEnd - pos < kChunkHeaderSize)
                Fail(SavedTreeErrorKind::UnexpectedData);
            const auto type = static_cast<std::int32_t>(Get32(in_, pos));
            const std::uint32_t chunkSize = Get32(in_, pos + 4);
            pos += kChunkHeaderSize;
            if (chunkSize > nodeEnd - pos)
                Fail(SavedTreeErrorKind::UnexpectedData);
            const std::size_t chunkEnd = pos + chunkSize;
            switch (type) {
            case kBaseChunk:
                ReadBase(pos, chunkEnd, depth, node);
                break;
            case kUserChunk:
                node.userData = Bytes(in_.substr(pos, chunkSize));
                break;
            case kCaptionChunk:
                node.caption = Utf16LeToUtf8(in_.substr(pos, chunkSize));
                break;
            default:
                break; // chunks of other trees' kinds are skipped
            }
            // Advancing by the declared size rather than by what was parsed is what lets unknown
            // chunk types be skipped.
            pos = chunkEnd;
        }
        return nodeEnd;
    }

  private:
    // Reads the 17 fixed bytes, then exactly childCount node chunks, which must end exactly at the
    // base chunk's end.
    void ReadBase(std::size_t pos, std::size_t end, std::size_t depth, SavedTreeNode &node) {
        if (end - pos < kBaseBodySize)
            Fail(SavedTreeErrorKind::NotEnoughData);
        std::uint32_t childCount = Get32(in_, pos);
        node.height = Get32(in_, pos + 4);
        node.states = Get16(in_, pos + 8);
        node.align = static_cast<std::uint8_t>(in_[pos + 10]);
        node.checkState = static_cast<std::uint8_t>(in_[pos + 11]);
        node.checkType = static_cast<std::uint8_t>(in_[pos + 12]);
        // This also steps over the four reserved bytes, which are never read.
        pos += kBaseBodySize;
        // Children are appended as they are read: each one costs stream bytes,
        // so a false count cannot make this allocate beyond the stream.
        for (; childCount > 0; --childCount) {
            SavedTreeNode child;
            // Passing the base chunk's end, not the stream's, keeps every child inside its
            // parent's base chunk.
            pos = ReadNode(pos, end, false, depth + 1, child);
            node.children.push_back(std::move(child));
        }
        // Example: a count of 2 with three child chunks present leaves the third unread, so pos
        // stops short of end and the load fails here.
        if (pos != end)
            Fail(SavedTreeErrorKind::UnexpectedData);
    }

    BytesView in_;
};

// Encodes one code point as 1 to 4 bytes; callers pass only values up to 0x10FFFF with surrogates
// already replaced. Example: 0xE9 is below 0x800 and gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void AppendUtf8(Bytes &out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// U+FFFD, written in place of every byte or unit that the conversions cannot decode.
constexpr std::uint32_t kReplacement = 0xFFFD;

} // namespace

SavedTreeError::SavedTreeError(SavedTreeErrorKind kind)
    : std::runtime_error(MessageOf(kind)), kind_(kind) {}

// The header is copied verbatim, and the root count is truncated to 32 bits.
Bytes SaveTreeStream(const std::vector<SavedTreeNode> &roots) {
    Bytes out(reinterpret_cast<const char *>(kHeader), sizeof kHeader);
    Put32(out, static_cast<std::uint32_t>(roots.size()));
    for (const auto &node : roots)
        WriteNode(out, node);
    return out;
}

std::vector<SavedTreeNode> LoadTreeStream(BytesView stream) {
    // Sixteen bytes are the minimum: the header plus the root count. Exactly 16 bytes with a count
    // of 0 load as an empty list.
    if (stream.size() < sizeof kHeader + 4)
        Fail(SavedTreeErrorKind::NotEnoughData);
    // Bytes 6-7 hold the version; the rest of the header is fixed.
    if (std::memcmp(stream.data(), kHeader, 6) != 0 ||
        std::memcmp(stream.data() + 8, kHeader + 8, 4) != 0)
        Fail(SavedTreeErrorKind::WrongFormat);
    // Versions below kStreamVersion are read with the same layout.
    if (Get16(stream, 6) > kStreamVersion)
        Fail(SavedTreeErrorKind::UnknownVersion);
    std::uint32_t count = Get32(stream, 12);
    std::size_t pos = sizeof kHeader + 4;
    Loader loader(stream);
    std::vector<SavedTreeNode> roots;
    // Like the tree control: a count larger than the stream just ends early.
    for (; count > 0 && pos < stream.size(); --count) {
        SavedTreeNode node;
        // Each root is bounded only by the stream's end; bytes after the last counted root are not
        // examined.
        pos = loader.ReadNode(pos, stream.size(), true, 0, node);
        roots.push_back(std::move(node));
    }
    return roots;
}

void AppendCountedString(Bytes &out, BytesView text) {
    Put32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

// Consumes a 4-byte length and then that many bytes, advancing pos_ past both. The checks subtract
// pos_ from the size, which pos_ never exceeds, so a huge length cannot wrap.
Bytes CountedStringReader::Read() {
    if (data_.size() - pos_ < 4)
        Fail(SavedTreeErrorKind::NotEnoughData);
    const std::uint32_t length = Get32(data_, pos_);
    pos_ += 4;
    if (length > data_.size() - pos_)
        Fail(SavedTreeErrorKind::NotEnoughData);
    Bytes text(data_.substr(pos_, length));
    pos_ += length;
    return text;
}

// Decodes one UTF-8 sequence per step and writes one or two UTF-16LE units for it, so captions can
// be written as the stream's UTF-16LE text.
Bytes Utf8ToUtf16Le(BytesView utf8) {
    Bytes out;
    // Only a capacity hint: one input byte yields at most one 2-byte unit, and four bytes yield at
    // most two units.
    out.reserve(utf8.size() * 2);
    auto put = [&out](std::uint32_t unit) { Put16(out, static_cast<std::uint16_t>(unit)); };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Starts as the replacement with a one-byte step, so a byte that fails to decode yields
        // U+FFFD and decoding resumes at the very next byte.
        std::uint32_t cp = kReplacement;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            // The lead byte's range picks the sequence length; continuation bytes 0x80-0xBF and
            // the leads 0xC0 and 0xC1 get 0 and become U+FFFD.
            const std::size_t need = b >= 0xF0 && b < 0xF5   ? 4
                                     : b >= 0xE0             ? 3
                                     : b >= 0xC2 && b < 0xE0 ? 2
                                                             : 0;
            // A sequence cut off by the end of the input is not decoded, and its lead becomes
            // U+FFFD.
            if (need && i + need <= utf8.size()) {
                // Keeps the lead's payload bits: for need 2 the mask is 0xFF >> 3 = 0x1F, so C3 A9
                // gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
                std::uint32_t v = b & (0xFF >> (need + 1));
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    const auto c = static_cast<unsigned char>(utf8[i + k]);
                    ok = ok && (c & 0xC0) == 0x80;
                    v = (v << 6) | (c & 0x3F);
                }
                // Overlong forms fall below this minimum: E0 80 80 decodes to 0, which is below
                // 0x800, so it becomes U+FFFD. Surrogate values and values above 0x10FFFF are
                // refused as well.
                const std::uint32_t min = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
                if (ok && v >= min && v <= 0x10FFFF && !(v >= 0xD800 && v < 0xE000)) {
                    cp = v;
                    len = need;
                }
            }
        }
        // Above 0xFFFF two units are written: 0x1F600 - 0x10000 = 0xF600, giving 0xD800 + 0x3D =
        // 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
        i += len;
    }
    return out;
}

// Only whole 2-byte units are counted, so an odd final byte is ignored.
Bytes Utf16LeToUtf8(BytesView utf16) {
    Bytes out;
    const std::size_t units = utf16.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = Get16(utf16, 2 * i);
        // A high surrogate combines with a following low one: 0xD83D, 0xDE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            const std::uint32_t low = Get16(utf16, 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A lone surrogate becomes U+FFFD; after an unpaired high surrogate, the next unit is
        // examined on its own.
        AppendUtf8(out, u >= 0xD800 && u < 0xE000 ? kReplacement : u);
    }
    return out;
}

} // namespace ebook
