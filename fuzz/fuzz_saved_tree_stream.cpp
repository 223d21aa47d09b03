// The saved tree stream reader (file list and TOC editor of a project file) on
// arbitrary bytes: one of its five errors or a tree, never a crash, an
// overread or an allocation beyond the input's size. What loads must save and
// load again to the same nodes.
#include "treeview/saved_tree_stream.h"

#include <cstdint>
#include <cstdlib>

namespace {

void ReadUserData(const ebook::SavedTreeNode &node) {
    if (node.userData) {
        ebook::CountedStringReader reader(*node.userData);
        try {
            for (int i = 0; i < 4; ++i)
                reader.Read();
        } catch (const ebook::SavedTreeError &) {
        }
    }
    for (const auto &child : node.children)
        ReadUserData(child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    try {
        const auto roots = ebook::LoadTreeStream({reinterpret_cast<const char *>(data), size});
        for (const auto &node : roots)
            ReadUserData(node);
        const ebook::Bytes saved = ebook::SaveTreeStream(roots);
        if (ebook::SaveTreeStream(ebook::LoadTreeStream(saved)) != saved)
            std::abort();
    } catch (const ebook::SavedTreeError &) {
    }
    return 0;
}
