// Folder-mode extraction of an eBook from a stranger: every file block lands
// below the fresh folder or is skipped and reported (a damaged payload, a
// name that cannot be written), and chance start markers cost linear time
// (inputs up to 40 KB, many markers, must not slow down).
#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "fuzz/scratch_folder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const ebook::BytesView image(reinterpret_cast<const char *>(data), size);
    const fs::path root = ebook::fuzz::FreshScratchSubfolder("extract");
    ebook::ExtractionReport report;
    const std::string base = ebook::ExtractFileBlocks(ebook::BlockIndex(image), root, report);
    if (base.compare(0, root.string().size(), root.string()) != 0)
        std::abort();
    // Nothing beside the extraction folder, and no links inside it.
    for (const auto &entry : fs::directory_iterator(root.parent_path())) {
        if (entry.path() != root)
            std::abort();
    }
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_symlink())
            std::abort();
    }
    return 0;
}
