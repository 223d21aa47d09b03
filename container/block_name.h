#pragma once
// Block names: folding (a-z only) and the escape of the separator byte.
//
// The byte 0xB6 ends a name inside a block, but UTF-8 names carry it as a
// continuation byte (ö = C3 B6). Stored names therefore escape it:
// 0xB6 -> FF 36 and 0xFF -> FF FF. 0xFF never occurs in UTF-8, so the escape
// cannot collide with a real name and the stored name holds no 0xB6.
#include "container/bytes.h"

namespace ebook {

constexpr char kBlockSeparator = '\xB6';
constexpr BytesView kStartMarker = "#1!#";
constexpr BytesView kEndMarker = "!2!#";

// Upper-cases bytes 'a'..'z' only; every other byte stays as it is.
Bytes FoldName(BytesView name);
// FoldName plus the separator escape: the form stored in a block.
Bytes StoredName(BytesView name);
// Inverse of the escape (folding cannot be undone): stored form -> real bytes.
// A dangling or unknown escape is kept as it is.
Bytes UnescapeStoredName(BytesView stored);

} // namespace ebook
