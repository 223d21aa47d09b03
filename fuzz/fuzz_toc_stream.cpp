// The TOC stream reader on arbitrary bytes: a clear error or a tree, never a
// crash, an overread or a huge allocation.
#include "treeview/toc_stream.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        const ebook::TocTree tree =
            ebook::LoadTocStream({reinterpret_cast<const char *>(data), size});
        ebook::LoadTocStream(ebook::SaveTocStream(tree));
        for (const ebook::TocNode &node : tree.roots) {
            if (node.data)
                ebook::TocNodeData::Unpack(*node.data).Pack();
        }
    } catch (const ebook::TocStreamError &) {
    }
    return 0;
}
