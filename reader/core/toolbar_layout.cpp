#include "reader/core/toolbar_layout.h"

#include "container/data_flags.h"

namespace ebook::reader {

std::vector<ButtonPlace> LayoutToolbar(const std::string &data, int buttonWidth) {
    std::vector<ButtonPlace> places;
    if (DataFlagIs(data, DataPos::HideToolbar))
        return places;
    int x = 0;
    for (int button : kToolbarOrder) {
        if (!DataFlagIs(data, DataPos::FirstButton + static_cast<std::size_t>(button - 1)))
            continue;
        places.push_back({button, x});
        x += buttonWidth + 1;
    }
    return places;
}

} // namespace ebook::reader
