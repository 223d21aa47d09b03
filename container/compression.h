#pragma once
// zlib streams (RFC 1950) for every block the system writes.
#include "container/bytes.h"

namespace ebook {

// Level index 0-3 maps to zlib levels 0, 1, -1 (default, i.e. 6) and 9.
// Throws CompressionError with zlib's text on a negative zlib code.
Bytes CompressBytes(BytesView data, int levelIndex = 2);

// Throws DecompressionError with zlib's text ("buffer error" for empty input,
// "data error" for damaged data).
Bytes DecompressBytes(BytesView data);

} // namespace ebook
