#include "container/block_name.h"

#include "platform/ascii.h"

namespace ebook {

namespace {
constexpr char kEscape = '\xFF';
constexpr char kEscapedSeparator = '6';
} // namespace

Bytes FoldName(BytesView name) {
    return platform::AsciiUpper(name);
}

Bytes StoredName(BytesView name) {
    Bytes stored;
    stored.reserve(name.size());
    for (char c : name) {
        if (c == kBlockSeparator) {
            stored += kEscape;
            stored += kEscapedSeparator;
        } else if (c == kEscape) {
            stored += kEscape;
            stored += kEscape;
        } else {
            stored += platform::AsciiUpper(c);
        }
    }
    return stored;
}

Bytes UnescapeStoredName(BytesView stored) {
    Bytes name;
    name.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == kEscape && i + 1 < stored.size()) {
            const char next = stored[i + 1];
            if (next == kEscapedSeparator) {
                name += kBlockSeparator;
                ++i;
                continue;
            }
            if (next == kEscape) {
                name += kEscape;
                ++i;
                continue;
            }
        }
        name += c;
    }
    return name;
}

} // namespace ebook
