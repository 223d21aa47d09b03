#pragma once
// One pass over an immutable image that records the first block of each name,
// so that lookups give exactly FindRawPayload's answer without rescanning.
#include "container/block_buffer.h"
#include "container/bytes.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ebook {

// Longer names cannot be file names: the index does not keep them, and
// lookups of such names fall back to the linear scan, so answers stay
// identical.
constexpr std::size_t kMaxIndexedName = 4096;

class BlockIndex {
  public:
    BlockIndex() = default;
    // `image` must outlive the index and must not change.
    explicit BlockIndex(BytesView image);

    // Raw payload of the first block of that name (folded, escaped); empty
    // view when there is none.
    BytesView Find(BytesView name) const;
    // Decompressed payload; empty when there is no such block. Throws
    // DecompressionError (also for a block with an empty payload, and for
    // one that inflates past `limit`).
    Bytes Get(BytesView name, std::size_t limit = ~std::size_t(0)) const;
    // Get with the cap of an eBook data block (caps::DataBlockCap).
    Bytes GetData(BytesView name) const;
    // LocateBlock's answer, from the index.
    std::optional<RawPayload> Locate(BytesView name) const;
    BytesView image() const { return image_; }

    struct Entry {
        BytesView storedName;     // folded and escaped, as in the image
        std::size_t payloadStart; // offset of the byte behind 0xB6
    };
    // Every start marker followed by a name and 0xB6, first of each name only,
    // in image order. Includes the reader program's own marker constant when
    // it happens to be followed by 0xB6; callers that walk blocks skip what
    // they do not recognise.
    const std::vector<Entry> &entries() const { return entries_; }
    // Every start marker followed by a name and 0xB6, in image order, every
    // name as often as it occurs (chance markers inside payloads included).
    const std::vector<Entry> &starts() const { return starts_; }
    // Offset of the start marker of an entry.
    static std::size_t MarkerOf(const Entry &entry);
    // Payload of an entry, up to its end marker (empty when there is none).
    // Found on demand: chance markers inside payloads cost nothing up front.
    BytesView PayloadOf(const Entry &entry) const;
    RawPayload PayloadAt(const Entry &entry) const;

  private:
    BytesView image_;
    std::vector<Entry> entries_;
    std::vector<Entry> starts_;
    std::unordered_map<BytesView, std::size_t> byName_; // -> index in entries_
};

} // namespace ebook
