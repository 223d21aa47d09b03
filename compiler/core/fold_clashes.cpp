#include "compiler/core/fold_clashes.h"

#include "container/block_name.h"

namespace ebook::compiler {

FoldClashes::Clash FoldClashes::Add(BytesView pagePath) {
    const Bytes stored = StoredName(pagePath);
    if (!files_.insert(stored).second)
        return Clash::SameName;
    Clash clash = folders_.count(stored) ? Clash::FileAndFolder : Clash::None;
    for (std::size_t slash = stored.find('/'); slash != Bytes::npos;
         slash = stored.find('/', slash + 1)) {
        const Bytes folder = stored.substr(0, slash);
        if (files_.count(folder))
            clash = Clash::FileAndFolder;
        folders_.insert(folder);
    }
    return clash;
}

} // namespace ebook::compiler
