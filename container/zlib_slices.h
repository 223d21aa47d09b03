#pragma once
// Helpers of the zlib loops: zlib counts in 32-bit units, so larger inputs
// and outputs are handed over in slices.
#include "container/bytes.h"

#include <zlib.h>

#include <climits>
#include <cstddef>

namespace ebook::zlib_slices {

inline std::size_t RoundDown256(std::size_t n) {
    return n & ~static_cast<std::size_t>(255);
}

inline void FeedInput(z_stream &stream, const char *&next, std::size_t &left) {
    if (stream.avail_in != 0 || left == 0)
        return;
    const std::size_t slice = left < UINT_MAX ? left : UINT_MAX;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(next));
    stream.avail_in = static_cast<uInt>(slice);
    next += slice;
    left -= slice;
}

inline void GiveOutput(z_stream &stream, Bytes &out, std::size_t produced) {
    const std::size_t space = out.size() - produced;
    stream.next_out = reinterpret_cast<Bytef *>(&out[0] + produced);
    stream.avail_out = static_cast<uInt>(space < UINT_MAX ? space : UINT_MAX);
}

} // namespace ebook::zlib_slices
