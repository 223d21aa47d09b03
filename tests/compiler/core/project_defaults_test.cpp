#include "compiler/core/guid_text.h"
#include "compiler/core/last_page_key.h"
#include "compiler/core/plain_text.h"
#include "compiler/core/project_defaults.h"

#include "compiler/core/project.h"
#include "platform/user_store.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <regex>

namespace ebook::compiler {
namespace {

TEST(RadioGroup, CheckingClearsOthersUncheckingChangesNothingElse) {
    ProjectRecord r;
    EXPECT_TRUE(*r.Flag("Bstyle3"));
    r.SetFlag("Bstyle1", true);
    EXPECT_TRUE(*r.Flag("Bstyle1"));
    EXPECT_FALSE(*r.Flag("Bstyle3"));
    r.SetFlag("Bstyle5", false); // not the checked one: no change
    EXPECT_TRUE(*r.Flag("Bstyle1"));
    r.SetFlag("Bstyle1", false);
    EXPECT_FALSE(r.borderStyle.Checked().has_value());
    EXPECT_FALSE(r.SetFlag("NoSuchControl", true));
    EXPECT_EQ(r.Flag("NoSuchControl"), std::nullopt);
}

TEST(ProjectRecord, WindowSizeFollowsTheSizeGroup) {
    ProjectRecord r;
    r.Win_w2 = 1024;
    r.Win_h2 = 700;
    r.windowSize.Check(WindowSize::WSize4);
    r.SyncWindowSize();
    EXPECT_EQ(r.win_w + "x" + r.win_h, "1024x700");
    r.windowSize.Check(WindowSize::WSize1);
    r.SyncWindowSize();
    EXPECT_EQ(r.win_w + "x" + r.win_h, "320x240");
}

TEST(ProjectDefaults, IsNumAcceptsOnlyPlainDigits) {
    const std::pair<const char *, bool> cases[] = {{"", false},   {"-1", false}, {"1 2", false},
                                                   {"000", true}, {"42", true},  {"+4", false},
                                                   {"４", false}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(IsNum(text), expected) << text;
}

TEST(ProjectDefaults, GuidTextIsFreshUpperCaseAndBraced) {
    const std::regex form("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    const std::string a = NewGuidText();
    EXPECT_TRUE(std::regex_match(a, form)) << a;
    EXPECT_NE(a, NewGuidText());
}

TEST(ProjectDefaults, ResetGivesTheNewProjectState) {
    Project p;
    p.record.projectPath = "/x/old.qvo";
    p.record.Blogo3 = "/pics/b.bmp";
    p.record.hide_toolbar = true;
    p.record.windowSize.Check(WindowSize::WSize1);
    p.caption = "old";
    p.toc.AddNewEntry();
    ApplyDefaults(p);
    const std::string firstGuid = p.record.vEnumber;
    EXPECT_EQ(firstGuid.size(), 38u);
    EXPECT_TRUE(p.record.projectPath.empty());
    EXPECT_EQ(p.record.Blogo3, "");
    EXPECT_FALSE(p.record.hide_toolbar);
    EXPECT_EQ(p.record.Bl1, "后退");
    EXPECT_EQ(p.record.Bl10, "目录");
    EXPECT_EQ(p.record.vOnStart, "这里是您的信息...");
    EXPECT_EQ(p.record.Vcompile_file, "eBook.exe");
    EXPECT_EQ(p.record.logo_url, kDefaultLogoUrl);
    EXPECT_EQ(p.record.win_w + "x" + p.record.win_h, "640x480");
    EXPECT_TRUE(p.record.startState.IsChecked(StartState::win_max));
    EXPECT_TRUE(p.record.navigation.IsChecked(Navigation::Nav_web));
    EXPECT_TRUE(p.toc.tree().empty());
    EXPECT_EQ(p.caption, "Quirvo 电子书编译器 - V3.0");
    ApplyDefaults(p);
    EXPECT_NE(p.record.vEnumber, firstGuid);
}

TEST(ProjectDefaults, ResetRegistryErasesTitlePlusEnumber) {
    test::TempFolder store;
    platform::UserStore user("QUIRVO eBook", store.path());
    ASSERT_TRUE(user.Write("GuideX1", "bookmark", "page"));
    ASSERT_TRUE(user.Write("QUIRVO eBookX1", "bookmark", "page"));
    ASSERT_TRUE(user.Write("Other", "bookmark", "kept"));

    ProjectRecord r;
    r.vproject_title = "Guide";
    r.vEnumber = "X1";
    ResetRegistry(r, store.path());
    EXPECT_EQ(user.Read("GuideX1", "bookmark"), std::nullopt);
    EXPECT_EQ(user.Read("QUIRVO eBookX1", "bookmark"), "page");
    r.vproject_title.clear();
    ResetRegistry(r, store.path());
    EXPECT_EQ(user.Read("QUIRVO eBookX1", "bookmark"), std::nullopt);
    EXPECT_EQ(user.Read("Other", "bookmark"), "kept");
}

TEST(ProjectDefaults, ResetRegistryAlsoErasesTheKeyTheReaderUses) {
    test::TempFolder store;
    platform::UserStore user("QUIRVO eBook", store.path());
    // The reader trims the title and, for an empty title, uses no fallback.
    ASSERT_TRUE(user.Write("GuideX1", "bookmark", "page"));
    ASSERT_TRUE(user.Write("X2", "bookmark", "page"));
    ProjectRecord r;
    r.vproject_title = " Guide ";
    r.vEnumber = "X1";
    ResetRegistry(r, store.path());
    r.vproject_title.clear();
    r.vEnumber = "X2";
    ResetRegistry(r, store.path());
    EXPECT_EQ(user.Read("GuideX1", "bookmark"), std::nullopt);
    EXPECT_EQ(user.Read("X2", "bookmark"), std::nullopt);
}

} // namespace
} // namespace ebook::compiler
