#include "compiler/core/program_ini.h"
#include "compiler/core/recent_projects.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::compiler {
namespace {

TEST(MakerLinks, DefaultsWithoutTheFileOrItsKeys) {
    test::TempFolder dir;
    const auto ini = RecentProjects::IniFileFor(dir.path());
    const MakerLinks defaults;
    EXPECT_EQ(LoadMakerLinks(ini).web, defaults.web);

    test::WriteFile(ini, "[links]\r\nMAIL=help@example.org\r\nforum=\r\n");
    const MakerLinks links = LoadMakerLinks(ini);
    EXPECT_EQ(links.web, defaults.web);
    EXPECT_EQ(links.mail, "help@example.org");
    EXPECT_EQ(links.forum, defaults.forum); // an empty value keeps the default
}

TEST(MakerLinks, SurviveTheRecentListBeingSaved) {
    test::TempFolder dir;
    const auto ini = RecentProjects::IniFileFor(dir.path());
    test::WriteFile(ini, "[Links]\r\nweb=https://books.example.org/\r\n");
    RecentProjects list(ini);
    list.Add("/a.qvo");
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(LoadMakerLinks(ini).web, "https://books.example.org/");
    RecentProjects again(ini);
    again.Load();
    EXPECT_EQ(again.Files(), std::vector<std::string>{"/a.qvo"});
}

} // namespace
} // namespace ebook::compiler
