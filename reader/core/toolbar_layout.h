#pragma once
// Where the shown toolbar buttons go: left to right in the order
// Back, Forward, Stop, Reload, Home, TOC, Search, Print, About, Exit,
// x advancing by width + 1 after each shown button.
#include <array>
#include <string>
#include <vector>

namespace ebook::reader {

// Button numbers in placing order.
constexpr std::array<int, 10> kToolbarOrder = {1, 2, 5, 3, 4, 10, 6, 7, 8, 9};

struct ButtonPlace {
    int button; // 1..10
    int x;
};

// Shown buttons (DATA positions 0..9 = '1') with their left edges; empty when
// the toolbar is hidden (DATA position 18 = '1').
std::vector<ButtonPlace> LayoutToolbar(const std::string &data, int buttonWidth);

// Height of the toolbar panel for a button height.
inline int ToolbarPanelHeight(int buttonHeight) {
    return buttonHeight + 6;
}

} // namespace ebook::reader
