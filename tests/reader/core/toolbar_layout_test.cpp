#include "reader/core/toolbar_layout.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

std::string Data(const std::string &buttons, char hidden = '0') {
    std::string data = buttons + std::string(34 - buttons.size(), '0');
    data[18] = hidden;
    return data;
}

struct LayoutCase {
    const char *name;
    std::string data;
    int width;
    std::vector<std::pair<int, int>> expected; // button, x
};

class Toolbar : public testing::TestWithParam<LayoutCase> {};

TEST_P(Toolbar, PlacesShownButtonsInOrder) {
    const LayoutCase &c = GetParam();
    std::vector<std::pair<int, int>> got;
    for (const ButtonPlace &p : LayoutToolbar(c.data, c.width))
        got.emplace_back(p.button, p.x);
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Toolbar,
    testing::Values(LayoutCase{"AllShown48",
                               Data("1111111111"),
                               48,
                               {{1, 0},
                                {2, 49},
                                {5, 98},
                                {3, 147},
                                {4, 196},
                                {10, 245},
                                {6, 294},
                                {7, 343},
                                {8, 392},
                                {9, 441}}},
                    LayoutCase{"OnlyExit", Data("0000000010"), 48, {{9, 0}}},
                    LayoutCase{
                        "GapsTakeNoRoom", Data("1000100001"), 30, {{1, 0}, {5, 31}, {10, 62}}},
                    LayoutCase{"HiddenToolbar", Data("1111111111", '1'), 48, {}},
                    LayoutCase{"ShortDataShowsWhatItHas", "11", 48, {{1, 0}, {2, 49}}},
                    LayoutCase{"EmptyData", "", 48, {}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ebook::reader
