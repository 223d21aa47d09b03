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

// The settings live in the user's folder; one beside the program from before
// is taken over once, and later never overrides what the user has.
TEST(ProgramSettingsFile, UsersFolderTakingOverTheOldFileOnce) {
    test::TempFolder dir;
    const auto program = dir / "program", config = dir / "config";
    std::filesystem::create_directories(program);
    test::WriteFile(program / "QCompiler.ini", "[MRU List]\r\n1=/old.qvo\r\n");

    const auto file = ProgramSettingsFile(program, config);
    EXPECT_EQ(file, config / "Quirvo" / "QCompiler.ini");
    RecentProjects list(file);
    list.Load();
    EXPECT_EQ(list.Files(), std::vector<std::string>{"/old.qvo"});
    list.Add("/new.qvo");
    ASSERT_TRUE(list.Save());

    EXPECT_EQ(ProgramSettingsFile(program, config), file);
    RecentProjects again(file);
    again.Load();
    EXPECT_EQ(again.Files(), (std::vector<std::string>{"/new.qvo", "/old.qvo"}));
    EXPECT_EQ(test::ReadFile(program / "QCompiler.ini"), "[MRU List]\r\n1=/old.qvo\r\n")
        << "the old file is left as it was";

    // A user folder that cannot be made: beside the program, as before.
    test::WriteFile(dir / "plain", "a file, not a folder");
    EXPECT_EQ(ProgramSettingsFile(program, dir / "plain"), program / "QCompiler.ini");
}

} // namespace
} // namespace ebook::compiler
