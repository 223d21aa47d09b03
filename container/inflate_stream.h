#pragma once
// Inflates one zlib stream piece by piece, so that whoever reads a block (a
// page served to the view, a file written out) holds only the piece it asked
// for, however large the block inflates.
#include "container/bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ebook {

class InflateStream {
  public:
    // `compressed` must outlive the stream and must not change.
    explicit InflateStream(BytesView compressed);
    ~InflateStream();
    InflateStream(const InflateStream &) = delete;
    InflateStream &operator=(const InflateStream &) = delete;

    // Up to `max` bytes of the inflated payload into `out`; 0 only at the end
    // (or for max 0). Throws DecompressionError with zlib's text, as
    // DecompressBytes does for the same payload ("buffer error" for an empty
    // or truncated one, "data error" for damaged data); after an error every
    // further Read throws the same error again.
    std::size_t Read(char *out, std::size_t max);
    // True once the whole stream has been inflated and handed out.
    bool AtEnd() const;
    // Bytes handed out so far.
    std::uint64_t produced() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace ebook
