/*
 * Tests the site containment checks. IsInFolder judges by path text alone. CheckSiteFiles sorts
 * listed files into those outside the site folder and those inside it whose symbolic links resolve
 * outside.
 */
#include "compiler/core/site_paths.h"

#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::compiler {
namespace {

namespace fs = std::filesystem;

TEST(SitePaths, InsideByNameComparesWholeComponents) {
    const struct {
        const char *path;
        bool inside;
    } cases[] = {
        {"/book/index.htm", true},  {"/book/a/b/c.htm", true},  {"/book", true},
        {"/book2/x.htm", false},    {"/etc/hostname", false},   {"/book/../x", false},
        {"/book/a/../../x", false}, {"/book/a/../b.htm", true}, {"/book/./c.htm", true},
    };
    // Each path is tried against the folder with and without a trailing slash. ".." steps are
    // resolved before comparing, so "/book/a/../b.htm" is inside, while "/book2/x.htm" is outside
    // despite the shared prefix.
    for (const auto &c : cases) {
        EXPECT_EQ(IsInFolder(c.path, "/book"), c.inside) << c.path;
        EXPECT_EQ(IsInFolder(c.path, "/book/"), c.inside) << c.path << " (folder with /)";
    }
}

TEST(SitePaths, OutsideEntriesAndLinksLeavingTheSiteAreListed) {
    test::TempFolder temp;
    const fs::path site = test::WriteSite(temp / "site", {{"index.htm", "1"}, {"a/b.htm", "2"}});
    test::WriteFile(temp / "private.txt", "secret");
    fs::create_symlink(temp / "private.txt", site / "leak.txt");
    fs::create_symlink("index.htm", site / "same.htm");
    fs::create_symlink(temp / "site" / "a", site / "alias");
    const std::string dir = site.string();
    // leak.txt links out of the site and is listed. same.htm and alias resolve within the site and
    // pass. gone.htm does not exist and lands in neither list.
    const SiteCheck check = CheckSiteFiles(
        {dir + "/index.htm", "/etc/hostname", dir + "/../../x", dir + "/leak.txt",
         dir + "/same.htm", dir + "/alias/b.htm", dir + "/a/../index.htm", dir + "/gone.htm"},
        dir);
    EXPECT_EQ(check.outside, (std::vector<std::string>{"/etc/hostname", dir + "/../../x"}));
    EXPECT_EQ(check.linksLeaving, (std::vector<std::string>{dir + "/leak.txt"}))
        << "links that stay inside the site are followed silently";
}

} // namespace
} // namespace ebook::compiler
