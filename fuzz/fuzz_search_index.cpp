// The eBook's word index as the reader reads it: whatever the bytes, Read
// refuses them or gives an index whose every query either answers within
// its pages or throws the index's own error (the search then reads pages).
#include "reader/core/search_index.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace ebook::reader;
    const std::optional<SearchIndex> index =
        SearchIndex::Read(std::string(reinterpret_cast<const char *>(data), size));
    if (!index)
        return 0;
    for (std::size_t i = 0; i < index->pageCount(); ++i)
        if (index->pageName(i).size() > size || index->caption(i).size() > size)
            std::abort();
    for (const char *term : {"a", "iterator", "\xE4\xB8\xAD", "x y", "<p>"}) {
        try {
            if (IsWordTerm(term)) {
                if (index->Occurrences(term).size() != index->pageCount())
                    std::abort();
            } else if (index->Candidates(term).size() != index->pageCount()) {
                std::abort();
            }
        } catch (const std::runtime_error &) {
        }
    }
    return 0;
}
