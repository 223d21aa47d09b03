#pragma once
// Named blocks appended to a byte string:
//   "#1!#" + stored name + 0xB6 + payload + "!2!#" + stored name
// A block is found by its start marker; the first block of a name wins.
#include "container/bytes.h"

#include "platform/mapped_file.h"

#include "platform/path.h"
#include <memory>
#include <optional>

namespace ebook {

// Where a block's payload lies. `complete` is false when no end marker follows
// (the payload then reads as empty).
struct RawPayload {
    BytesView bytes;
    bool complete = false;
};

// The first block of that name in `source`, or nullopt when no start marker
// "#1!#" + stored name + 0xB6 occurs. Linear scan.
std::optional<RawPayload> LocateBlock(BytesView source, BytesView name);
// Payload of a block whose stored name is `storedName` and whose payload starts
// at `payloadStart`: up to the first end marker of that name.
RawPayload PayloadFrom(BytesView source, BytesView storedName, std::size_t payloadStart);

// Payload of the first block of that name in `source` (name folded and
// escaped first), without decompressing; empty when there is none. When the
// end marker is missing the payload is empty. Linear scan.
Bytes FindRawPayload(BytesView source, BytesView name);
// Same result as FindRawPayload, as a view into `source`.
BytesView FindRawPayloadView(BytesView source, BytesView name);

// Encodes one whole block. Empty name gives an empty string.
Bytes EncodeBlock(BytesView name, BytesView payload);
// Appends one whole block to `out`; nothing for an empty name.
void AppendBlock(Bytes &out, BytesView name, BytesView payload);

// A byte string of blocks: a project file being saved, an eBook being built,
// or the reader's own file image.
class BlockBuffer {
  public:
    BlockBuffer() = default;
    explicit BlockBuffer(Bytes bytes) : bytes_(std::move(bytes)) {}

    // The content. After ReadOwnImage it is the mapped program file: view()
    // gives it without copying; bytes() copies it into a string first.
    BytesView view() const { return mapped_ ? mapped_->bytes() : BytesView(bytes_); }
    const Bytes &bytes() const;
    Bytes &bytes();
    bool empty() const { return view().empty(); }
    void clear();

    // Replaces the content with the running program's own file (mapped
    // read-only, not copied). Throws FileError; the content is then unchanged.
    void ReadOwnImage();
    // Decompressed payload of the first block of that name; reads the own
    // image first when the buffer is empty. Throws DecompressionError.
    Bytes GetBlock(BytesView name);
    // Appends one block; nothing for an empty name.
    void AddBlock(BytesView name, BytesView payload);
    // Reads the file, compresses it (index 2), appends it. Throws FileError.
    void AddFileBlock(BytesView name, const platform::Path &file);
    // Compresses the bytes (index 2) and appends them.
    void AddTextBlock(BytesView name, BytesView bytes);
    // GetBlock, then WriteBytesToFile when not empty.
    void ExtractBlockToFile(BytesView name, const platform::Path &file);

  private:
    void Materialize() const;
    mutable Bytes bytes_;
    mutable std::shared_ptr<const platform::MappedFile> mapped_;
    // A mapping whose bytes were copied into bytes_: kept for the buffer's
    // life, so views taken from it earlier (an index) stay valid.
    mutable std::shared_ptr<const platform::MappedFile> retired_;
};

// The one process-wide block buffer of a program.
BlockBuffer &TheBlockBuffer();

// Payload of the first block of that name in a file, not decompressed.
// Throws FileError when the file cannot be read.
Bytes GetRawBlock(BytesView name, const platform::Path &file);

} // namespace ebook
