#pragma once
// zlib streams (RFC 1950) for every block the system writes.
#include "container/bytes.h"

#include <cstddef>

namespace ebook {

// Level index 0-3 maps to zlib levels 0, 1, -1 (default, i.e. 6) and 9.
// Throws CompressionError with zlib's text on a negative zlib code.
Bytes CompressBytes(BytesView data, int levelIndex = 2);

// One zlib stream at the fastest level, deflated in pieces of `pieceSize`
// bytes on up to `threads` threads at once (0: one per core): a big block
// written last need not keep the build waiting on one core. Any inflater
// reads it; it is a little larger than one deflated whole.
Bytes CompressBytesInPieces(BytesView data, unsigned threads,
                            std::size_t pieceSize = std::size_t(4) << 20);

// No bound on the inflated size.
constexpr std::size_t kNoSizeLimit = ~std::size_t(0);
// Code of the DecompressionError thrown when a payload inflates past its limit.
constexpr int kTooLargeCode = 1000;

// Throws DecompressionError with zlib's text ("buffer error" for empty input,
// "data error" for damaged data), and with code kTooLargeCode when the output
// would exceed `limit` bytes (memory then stays near the limit).
Bytes DecompressBytes(BytesView data, std::size_t limit = kNoSizeLimit);

// Message of the kTooLargeCode error: "inflates to more than 16 MiB".
std::string TooLargeMessage(std::size_t limit);

} // namespace ebook
