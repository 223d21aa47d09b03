#pragma once
// The pieces of the search index's layout that its writer and its reader
// share: the header, the integers, the checksum and what a word is. Inside
// the reader logic only.
#include "container/bytes.h"
#include "reader/core/search_index.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace ebook::reader::index_layout {

inline constexpr BytesView kMagic = "QVSI";
inline constexpr std::size_t kHeaderSize = 4 + 8 * 4;

inline void PutU32(Bytes &out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t GetU32(const unsigned char *at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

// Puts the value as a varint at `at`; returns where it ends (at most 10 bytes on).
inline char *PutVarintAt(char *at, std::uint64_t value) {
    while (value >= 0x80) {
        *at++ = char((value & 0x7F) | 0x80);
        value >>= 7;
    }
    *at++ = char(value);
    return at;
}

inline void PutVarint(Bytes &out, std::uint64_t value) {
    char bytes[10];
    out.append(bytes, std::size_t(PutVarintAt(bytes, value) - bytes));
}

// Reads a varint at `at`, moving it on; throws past `end` or past 64 bits.
inline std::uint64_t GetVarint(BytesView data, std::size_t &at) {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= data.size())
            throw std::runtime_error("search index: postings cut short");
        const auto byte = static_cast<unsigned char>(data[at++]);
        value |= std::uint64_t(byte & 0x7F) << shift;
        if (byte < 0x80)
            return value;
    }
    throw std::runtime_error("search index: number too long");
}

inline std::uint32_t Checksum(BytesView data) {
    uLong crc = crc32(0, nullptr, 0);
    while (!data.empty()) {
        const std::size_t piece = std::min<std::size_t>(data.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data.data()), uInt(piece));
        data.remove_prefix(piece);
    }
    return std::uint32_t(crc);
}

// A length-prefixed text at `at`; false when it runs past the end.
inline bool GetText(BytesView data, std::size_t &at, BytesView &text) {
    std::uint64_t length = 0;
    try {
        length = GetVarint(data, at);
    } catch (const std::runtime_error &) {
        return false;
    }
    if (length > data.size() - at)
        return false;
    text = data.substr(at, std::size_t(length));
    at += std::size_t(length);
    return true;
}

// How often `part` occurs in `word`, not overlapping itself, and where first.
inline std::size_t CountIn(BytesView word, BytesView part, std::size_t &first) {
    std::size_t count = 0;
    for (std::size_t at = word.find(part); at != BytesView::npos;
         at = word.find(part, at + part.size()))
        if (count++ == 0)
            first = at;
    return count;
}

constexpr std::array<bool, 256> MakeWordBytes() {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = IsWordByte(static_cast<unsigned char>(c));
    return table;
}
inline constexpr std::array<bool, 256> kWordBytes = MakeWordBytes();

// Calls visit(start, end) for every run of word bytes in `text`.
template <typename Visit> void ForEachWordRun(std::string_view text, Visit visit) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        if (!kWordBytes[bytes[at]]) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && kWordBytes[bytes[end]])
            ++end;
        visit(at, end);
        at = end;
    }
}

} // namespace ebook::reader::index_layout
