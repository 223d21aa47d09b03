#pragma once
// Largest inflated size the reader accepts for each of an eBook's own data
// blocks. No real book comes near them; a damaged or hostile block that
// inflates past its cap is refused like a damaged one, with memory bounded.
// File blocks (pages) have no cap: they are streamed, never held whole.
#include "container/bytes.h"

#include <cstddef>

namespace ebook::caps {

constexpr std::size_t kSettings = std::size_t{16} << 20;  // XSE1.QVOC, a few KiB in practice
constexpr std::size_t kToc = std::size_t{64} << 20;       // XTOC.QVOC
constexpr std::size_t kPicture = std::size_t{64} << 20;   // BMP: 4096 x 4096 x 32 bits
constexpr std::size_t kOtherData = std::size_t{16} << 20; // XSEI.QVOC and the like
// XIDX.QVOC: about 7 % of the pages' text (rust-doc: 32,000 pages, 580 MB).
constexpr std::size_t kSearchIndex = std::size_t{512} << 20;

// The cap of a data block (name ending in ".QVOC"), by name.
std::size_t DataBlockCap(BytesView name);

} // namespace ebook::caps
