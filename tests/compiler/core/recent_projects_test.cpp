/*
 * Tests for RecentProjects, the list of last-opened project paths. Add puts a path at the front
 * and trims the list to its limit, Save writes it to the ini file that IniFileFor names, and Load
 * reads it back. Choose either returns a path to open or drops an entry whose file is gone. The
 * expected file text pins the format, CRLF endings and numbered keys included.
 */
#include "compiler/core/recent_projects.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::compiler {
namespace {

using Paths = std::vector<std::string>;

TEST(RecentProjects, KeepsTheNewestFourAndStoresThem) {
    test::TempFolder dir;
    const auto ini = RecentProjects::IniFileFor(dir.path());
    EXPECT_EQ(ini.filename(), "QCompiler.ini");
    RecentProjects list(ini);
    for (const char *p : {"/a.qvo", "/b.qvo", "/c.qvo", "/d.qvo", "/e.qvo"})
        list.Add(p);
    // Five adds against the limit of four push out the oldest, "/a.qvo", and the list reads newest
    // first.
    EXPECT_EQ(list.Files(), (Paths{"/e.qvo", "/d.qvo", "/c.qvo", "/b.qvo"}));
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(test::ReadFile(ini),
              "[MRU List]\r\n1=/e.qvo\r\n2=/d.qvo\r\n3=/c.qvo\r\n4=/b.qvo\r\n\r\n");

    RecentProjects again(ini);
    again.Load();
    EXPECT_EQ(again.Files(), list.Files());
}

TEST(RecentProjects, ReopeningMovesToTheTopWithTheNewSpelling) {
    RecentProjects list("/nonexistent/QCompiler.ini");
    for (const char *p : {"/c.qvo", "/B.qvo", "/a.qvo"})
        list.Add(p);
    // Adding the path already on top changes nothing and returns false. Matching ignores case, so
    // "/b.QVO" replaces "/B.qvo" and takes its spelling.
    EXPECT_FALSE(list.Add("/a.qvo"));
    EXPECT_EQ(list.Files(), (Paths{"/a.qvo", "/B.qvo", "/c.qvo"}));
    EXPECT_TRUE(list.Add("/c.qvo"));
    EXPECT_TRUE(list.Add("/b.QVO"));
    EXPECT_EQ(list.Files(), (Paths{"/b.QVO", "/c.qvo", "/a.qvo"}));
}

TEST(RecentProjects, LoadStopsAtTheFirstEmptyKeyAndSavesEmptyPlaces) {
    test::TempFolder dir;
    const auto ini = dir / "QCompiler.ini";
    // Key 2 is empty, so Load never reaches key 3. Save then writes all four keys, with blank ones
    // included.
    test::WriteFile(ini, "[MRU List]\r\n1=/one.qvo\r\n2=\r\n3=/three.qvo\r\n");
    RecentProjects list(ini);
    list.Load();
    EXPECT_EQ(list.Files(), Paths{"/one.qvo"});
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(test::ReadFile(ini), "[MRU List]\r\n1=/one.qvo\r\n2=\r\n3=\r\n4=\r\n\r\n");

    RecentProjects missing(dir / "none.ini");
    missing.Load();
    EXPECT_TRUE(missing.Files().empty());
}

TEST(RecentProjects, ChoosingAGoneFileReportsAndDropsIt) {
    test::TempFolder dir;
    test::WriteFile(dir / "there.qvo", "x");
    const std::string there = (dir / "there.qvo").string();
    const std::string gone = (dir / "gone.qvo").string();
    RecentProjects list(dir / "QCompiler.ini");
    list.Add(there);
    list.Add(gone);

    // Entry 0 is the newest, gone.qvo. Choosing it reports the file by name and removes it, so the
    // next Choose(0) reaches there.qvo. An index past the end gives open false.
    const auto missing = list.Choose(0);
    EXPECT_FALSE(missing.open);
    EXPECT_EQ(missing.message, "文件...\n\"" + gone + "\"\n已经不存在了。");
    EXPECT_EQ(list.Files(), Paths{there});

    const auto found = list.Choose(0);
    EXPECT_TRUE(found.open);
    EXPECT_EQ(found.path, there);
    EXPECT_FALSE(list.Choose(5).open);
}

TEST(RecentProjects, MaxFilesIsClamped) {
    RecentProjects list("/x.ini", 0);
    // The limit is held between 1 and 8, so 0 becomes 1 and 20 becomes 8.
    EXPECT_EQ(list.MaxFiles(), 1u);
    list.SetMaxFiles(20);
    EXPECT_EQ(list.MaxFiles(), 8u);
}

} // namespace
} // namespace ebook::compiler
