#include "reader/core/last_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#ifdef _WIN32
#include <windows.h>
#endif

namespace ebook::reader {
namespace {

class LastPageTest : public testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                (std::string("last-page-") +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        EraseStore();
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { EraseStore(); }
    void EraseStore() {
        std::filesystem::remove_all(root_);
#ifdef _WIN32 // the store is the registry: the root names a key there
        for (const auto &root : {root_, root_ / "store"})
            RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
#endif
    }
    std::filesystem::path root_;
};

TEST_F(LastPageTest, RoundTripPerTitleAndNumber) {
    EXPECT_EQ(LastPage("Book", "978-1", root_).Read(true), "");
    ASSERT_TRUE(LastPage("Book", "978-1", root_).Store("ebook://book/P2.HTM"));
    ASSERT_TRUE(LastPage("Book", "978-2", root_).Store("https://example.org/x"));

    EXPECT_EQ(LastPage("Book", "978-1", root_).Read(true), "ebook://book/P2.HTM");
    EXPECT_EQ(LastPage("Book", "978-2", root_).Read(true), "https://example.org/x");
    EXPECT_EQ(LastPage("Book978-", "1", root_).Read(true), "ebook://book/P2.HTM")
        << "title and number are joined with nothing between them";
    EXPECT_EQ(LastPage("Book", "978-1", root_).Read(false), "");
}

TEST_F(LastPageTest, ZoomIsKeptInWholePercentAndOnlyWhatAZoomCanBe) {
    EXPECT_EQ(LastPage("Book", "978-1", root_).ReadZoom(true), 1.0);
    ASSERT_TRUE(LastPage("Book", "978-1", root_).StoreZoom(1.25));
    EXPECT_EQ(LastPage("Book", "978-1", root_).ReadZoom(true), 1.25);
    EXPECT_EQ(LastPage("Book", "978-1", root_).ReadZoom(false), 1.0);
    platform::UserStore store(kStoreProduct, root_);
    for (const char *stored : {"1", "900", "-50", "1.5", "abc", "99999999999"}) {
        ASSERT_TRUE(store.Write(BookmarkKey("Book", "978-1"), kZoomValue, stored));
        EXPECT_EQ(LastPage("Book", "978-1", root_).ReadZoom(true), 1.0) << stored;
    }
}

TEST_F(LastPageTest, NoTitleLeavesTheStoreFolder) {
    const std::filesystem::path store = root_ / "store";
    for (const char *title : {"..\\..\\evil", "../../evil", "/etc/passwd", "a\\b\\c"}) {
        LastPage page(title, "1", store);
        ASSERT_TRUE(page.Store(std::string("page of ") + title));
        EXPECT_EQ(page.Read(true), std::string("page of ") + title);
    }
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root_)) {
        const auto relative = std::filesystem::relative(entry.path(), store);
        EXPECT_FALSE(relative.empty() || *relative.begin() == "..") << entry.path();
    }
}

struct MapCase {
    const char *name;
    const char *stored;
    std::optional<std::string> page;
};

class PageInEarlierTempFolderTest : public testing::TestWithParam<MapCase> {};

TEST_P(PageInEarlierTempFolderTest, MapsPagesOfSiblingRunFolders) {
    EXPECT_EQ(PageInEarlierTempFolder(GetParam().stored, "/tmp/TMP77-88/"), GetParam().page);
}

TEST(PageInEarlierTempFolderNestedTest, SkipsAsManyRunFoldersAsThisRunHas) {
    const std::string base = "/var/tmp/TMP5-6/TMP7-8/";
    EXPECT_EQ(PageInEarlierTempFolder("file:///var/tmp/TMP1-2/TMP3-4/A/B.HTM", base), "A/B.HTM");
    EXPECT_EQ(PageInEarlierTempFolder("file:///var/tmp/TMP1-2/B.HTM", base), std::nullopt);
    EXPECT_EQ(PageInEarlierTempFolder("file:///tmp/TMP1-2/TMP3-4/B.HTM", base), std::nullopt);
    EXPECT_EQ(PageInEarlierTempFolder("file:///x/B.HTM", "/x/"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageInEarlierTempFolderTest,
    testing::Values(MapCase{"earlier_run", "file:///tmp/TMP12-34/DOCS/P2.HTM", "DOCS/P2.HTM"},
                    MapCase{"same_run", "file:///tmp/TMP77-88/P2.HTM", "P2.HTM"},
                    MapCase{"too_deep", "file:///tmp/TMP1-2/TMP3-4/P2.HTM", "TMP3-4/P2.HTM"},
                    MapCase{"escapes_decoded_fragment_kept",
                            "file:///tmp/TMP1-2/%E7%9B%AE%20%E5%BD%95.HTM#part%201",
                            "\xE7\x9B\xAE \xE5\xBD\x95.HTM#part%201"},
                    MapCase{"other_folder", "file:///home/u/TMP1-2/P.HTM", std::nullopt},
                    MapCase{"not_a_run_folder", "file:///tmp/TMPX-2/P.HTM", std::nullopt},
                    MapCase{"folder_itself", "file:///tmp/TMP1-2/", std::nullopt},
                    MapCase{"climbs_out", "file:///tmp/TMP1-2/../../etc/passwd", std::nullopt},
                    MapCase{"memory_mode_address", "ebook://book/P.HTM", std::nullopt},
                    MapCase{"web_address", "https://example.org/tmp/TMP1-2/P.HTM", std::nullopt}),
    [](const testing::TestParamInfo<MapCase> &info) { return info.param.name; });

} // namespace
} // namespace ebook::reader
