// Pages served from an eBook from a stranger, whole and cut short at a place
// the input picks: every block name of the image gets a reply, never a crash
// or a hang; a page is served only when its block is complete, a document
// only when it inflates whole within the cap, and a cut image never reads as a whole book.
#include "container/block_index.h"
#include "container/block_name.h"
#include "container/book_end.h"
#include "container/compression.h"
#include "container/errors.h"
#include "reader/core/page_reply.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t kCap = 1 << 16;

void ReplyToEveryName(const ebook::BlockIndex &index) {
    for (const auto &entry : index.entries()) {
        const std::string name = ebook::UnescapeStoredName(entry.storedName);
        const ebook::reader::PageReply reply = ebook::reader::ReplyForPage(index, name, kCap);
        const auto found = index.Locate(name);
        if (reply.outcome == ebook::reader::PageOutcome::Missing && found)
            std::abort();
        if (reply.outcome == ebook::reader::PageOutcome::Page && !found->complete)
            std::abort();
        if (reply.outcome == ebook::reader::PageOutcome::Page && reply.isDocument) {
            try {
                ebook::DecompressBytes(reply.payload, kCap);
            } catch (const ebook::DecompressionError &) {
                std::abort(); // served, yet damaged or past the cap
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const ebook::BytesView image(reinterpret_cast<const char *>(data), size);
    const ebook::BlockIndex whole(image);
    const ebook::BookState state = ebook::CheckBookEnd(whole);
    ReplyToEveryName(whole);
    if (size < 2)
        return 0;
    // The last two bytes pick where the image is cut.
    const std::size_t cut = (std::size_t(data[size - 2]) << 8 | data[size - 1]) % size;
    const ebook::BlockIndex cutShort(image.substr(0, cut));
    const ebook::BookState cutState = ebook::CheckBookEnd(cutShort);
    // A cut through the end block (or before it) never reads as whole.
    if (state == ebook::BookState::Whole) {
        const auto end = whole.Locate(ebook::blocks::BookEnd);
        const std::size_t endOfBook = std::size_t(end->bytes.data() - image.data()) +
                                      end->bytes.size() + ebook::kEndMarker.size() +
                                      std::string(ebook::blocks::BookEnd).size();
        if (cut < endOfBook && cutState == ebook::BookState::Whole)
            std::abort();
    }
    ReplyToEveryName(cutShort);
    return 0;
}
