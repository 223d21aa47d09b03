// Folders of programs that ended without removing them are swept; folders in
// use, and folders no reader claimed, are not.
#include "platform/folder_claim.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

namespace ebook::platform {
namespace {

namespace fs = std::filesystem;

TEST(FolderClaim, SweepsOnlyFoldersWhoseOwnerEnded) {
    test::TempFolder temp;
    for (const char *name : {"TMP1-1", "TMP2-2", "TMP3-3", "OTHER"})
        fs::create_directories(temp / name / "page");
    FolderClaim running;
    ASSERT_TRUE(running.Claim(temp / "TMP1-1"));
    {
        FolderClaim ended; // its mark stays, nobody holds it
        ASSERT_TRUE(ended.Claim(temp / "TMP2-2"));
        FolderClaim other;
        ASSERT_TRUE(other.Claim(temp / "OTHER"));
    }
    test::WriteFile(temp / "TMP4-4", "a file, not a folder");

    EXPECT_EQ(SweepAbandonedFolders(temp.path(), "TMP"), 1);
    EXPECT_TRUE(fs::exists(temp / "TMP1-1" / "page"));
    EXPECT_FALSE(fs::exists(temp / "TMP2-2"));
    EXPECT_TRUE(fs::exists(temp / "TMP3-3" / "page")); // never claimed
    EXPECT_TRUE(fs::exists(temp / "OTHER"));           // another name
    EXPECT_TRUE(fs::exists(temp / "TMP4-4"));

    running.Release();
    EXPECT_EQ(SweepAbandonedFolders(temp.path(), "TMP"), 1);
    EXPECT_FALSE(fs::exists(temp / "TMP1-1"));
    EXPECT_EQ(SweepAbandonedFolders(temp / "missing", "TMP"), 0);
}

} // namespace
} // namespace ebook::platform
