// Folder-mode extraction on Windows: every file block written whole with
// WriteBytesToFile (a block that cannot be written is skipped and named).
#include "container/block_name.h"
#include "container/compression.h"
#include "container/ebook_layout.h"
#include "container/errors.h"
#include "container/file_io.h"

#include <unordered_set>

namespace ebook {

namespace fs = std::filesystem;

std::string ExtractFileBlocks(const BlockIndex &image, const fs::path &tempRoot,
                              ExtractionReport &report) {
    const fs::path base = MakeFreshTempFolder(tempRoot);
    std::unordered_set<BytesView> seen; // first block of a name wins
    for (const BlockIndex::Entry &entry : image.starts()) {
        const RawPayload payload = image.PayloadAt(entry);
        if (!payload.complete || !seen.insert(entry.storedName).second)
            continue;
        const Bytes name = UnescapeStoredName(entry.storedName);
        if (blocks::IsDataBlockName(name))
            continue;
        try {
            if (!MakeBlockFolders(name, base))
                continue;
            const Bytes bytes = DecompressBytes(payload.bytes);
            if (!bytes.empty())
                WriteBytesToFile(bytes, base / fs::u8path(name));
        } catch (const std::exception &e) {
            report.skipped.push_back(name + ": " + e.what());
        }
    }
    // The browser takes "/" separators on every system.
    return base.generic_u8string() + "/";
}

std::string ExtractFileBlocks(const BlockIndex &image, const fs::path &tempRoot) {
    ExtractionReport ignored;
    return ExtractFileBlocks(image, tempRoot, ignored);
}

} // namespace ebook
