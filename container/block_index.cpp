#include "container/block_index.h"

#include "container/block_buffer.h"
#include "container/block_caps.h"
#include "container/block_name.h"
#include "container/compression.h"

#include <cstring>

namespace ebook {

BlockIndex::BlockIndex(BytesView image) : image_(image) {
    const char *const data = image.data();
    const std::size_t size = image.size();
    // Position of the next separator at or after the last name start; cached
    // so that runs of markers without a separator stay linear.
    std::size_t separator = 0;
    bool separatorKnown = false;
    for (std::size_t pos = 0;;) {
        const std::size_t marker = image.find(kStartMarker, pos);
        if (marker == BytesView::npos)
            break;
        const std::size_t nameStart = marker + kStartMarker.size();
        if (!separatorKnown || separator < nameStart) {
            const void *hit = nameStart < size
                                  ? std::memchr(data + nameStart, kBlockSeparator, size - nameStart)
                                  : nullptr;
            if (!hit)
                break; // no name can end any more
            separator = static_cast<const char *>(hit) - data;
            separatorKnown = true;
        }
        const std::size_t length = separator - nameStart;
        if (length > 0 && length <= kMaxIndexedName) {
            const BytesView stored = image.substr(nameStart, length);
            starts_.push_back({stored, separator + 1});
            if (byName_.emplace(stored, entries_.size()).second)
                entries_.push_back(starts_.back());
        }
        pos = marker + 1;
    }
}

std::optional<RawPayload> BlockIndex::Locate(BytesView name) const {
    if (name.empty())
        return std::nullopt;
    const Bytes stored = StoredName(name);
    if (stored.size() > kMaxIndexedName)
        return LocateBlock(image_, name);
    const auto it = byName_.find(stored);
    if (it == byName_.end())
        return std::nullopt;
    return PayloadAt(entries_[it->second]);
}

BytesView BlockIndex::Find(BytesView name) const {
    const auto found = Locate(name);
    return found ? found->bytes : BytesView{};
}

Bytes BlockIndex::Get(BytesView name, std::size_t limit) const {
    const auto found = Locate(name);
    if (!found)
        return {};
    return DecompressBytes(found->bytes, limit);
}

Bytes BlockIndex::GetData(BytesView name) const {
    return Get(name, caps::DataBlockCap(name));
}

RawPayload BlockIndex::PayloadAt(const Entry &entry) const {
    return PayloadFrom(image_, entry.storedName, entry.payloadStart);
}

std::size_t BlockIndex::MarkerOf(const Entry &entry) {
    return entry.payloadStart - 1 - entry.storedName.size() - kStartMarker.size();
}

BytesView BlockIndex::PayloadOf(const Entry &entry) const {
    return PayloadAt(entry).bytes;
}

} // namespace ebook
