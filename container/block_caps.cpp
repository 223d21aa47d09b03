#include "container/block_caps.h"

#include "container/block_name.h"
#include "container/ebook_layout.h"

namespace ebook::caps {

std::size_t DataBlockCap(BytesView name) {
    const Bytes folded = FoldName(name);
    if (folded == blocks::Settings)
        return kSettings;
    if (folded == blocks::Toc)
        return kToc;
    if (folded == blocks::SearchIndex)
        return kSearchIndex;
    if (folded == blocks::SplashPicture || folded == blocks::Logo || folded == blocks::Icon)
        return kPicture;
    for (int i = 1; i <= 10; ++i) {
        if (folded == blocks::ButtonPicture(i))
            return kPicture;
    }
    return kOtherData;
}

} // namespace ebook::caps
