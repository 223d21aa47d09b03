// A part file replaces its output only when committed: before that, and after
// any failure, the previous file is as it was and no part file is left.
#include "platform/part_file.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ebook::platform {
namespace {

namespace fs = std::filesystem;

using test::FolderNames;
using test::ReadFile;
using test::WriteFile;

class PartFileTest : public ::testing::Test {
  protected:
    fs::path output() const { return temp / "book"; }
    test::TempFolder temp;
    std::string reason;
};

TEST_F(PartFileTest, TheOutputChangesOnlyOnCommitAndTheWatcherFollowsThePartFile) {
    WriteFile(output(), "previous");
    std::vector<Path> told;
    PartFile part([&](const Path &path) { told.push_back(path); });
    ASSERT_EQ(part.Create(output(), reason), FileStatus::Ok) << reason;
    ASSERT_EQ(part.Write("new ", reason), FileStatus::Ok);
    ASSERT_EQ(part.Write(std::string("book\0", 5), reason), FileStatus::Ok);
    EXPECT_EQ(part.size(), 9u);
    const fs::path written = part.path();
    EXPECT_EQ(written.filename().string().rfind(".book.part-", 0), 0u) << written;
    EXPECT_EQ(ReadFile(output()), "previous");

    ASSERT_EQ(part.Commit(FileAccess::Data, reason), FileStatus::Ok) << reason;
    EXPECT_EQ(ReadFile(output()), std::string("new book\0", 9));
    EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"book"});
    EXPECT_EQ(told, (std::vector<Path>{written, Path()}));
}

TEST_F(PartFileTest, WithoutCommitThePartFileGoesAndThePreviousFileStays) {
    WriteFile(output(), "previous");
    {
        PartFile part;
        ASSERT_EQ(part.Create(output(), reason), FileStatus::Ok) << reason;
        ASSERT_EQ(part.Write("half a file", reason), FileStatus::Ok);
    }
    EXPECT_EQ(ReadFile(output()), "previous");
    EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"book"});
}

TEST_F(PartFileTest, FailuresNameTheReasonAndLeaveNoPartFile) {
    PartFile part;
    EXPECT_EQ(part.Create(temp / "no" / "folder" / "book", reason), FileStatus::CannotCreate);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(part.path().empty());

    // A folder in the output's place: written, but never renamed over it.
    fs::create_directory(temp / "folder");
    reason.clear();
    ASSERT_EQ(part.Create(temp / "folder", reason), FileStatus::Ok) << reason;
    ASSERT_EQ(part.Write("x", reason), FileStatus::Ok);
    EXPECT_EQ(part.Commit(FileAccess::Data, reason), FileStatus::CannotWrite);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"folder"});
    EXPECT_TRUE(fs::is_directory(temp / "folder"));
}

TEST_F(PartFileTest, StalePartFilesOfDeadProcessesGoAndLiveOnesStay) {
    const std::string prefix = PartFilePrefix(output());
    EXPECT_EQ(prefix, ".book.part-");
    // No process has this number (above the limits of both systems).
    WriteFile(temp / (prefix + "999999999-1"), "half a file");
    WriteFile(temp / ".other.part-999999999-1", "not ours to judge");
    PartFile running;
    ASSERT_EQ(running.Create(output(), reason), FileStatus::Ok) << reason;

    PartFile part;
    ASSERT_EQ(part.Create(output(), reason), FileStatus::Ok) << reason;
    std::vector<std::string> expected = {fs::path(running.path()).filename().string(),
                                         fs::path(part.path()).filename().string(),
                                         ".other.part-999999999-1"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(temp.path()), expected);
}

TEST_F(PartFileTest, ReplaceFileContentsWritesWholeFilesAndNamesFailures) {
    ASSERT_EQ(ReplaceFileContents(output(), "first", reason), FileStatus::Ok) << reason;
    ASSERT_EQ(ReplaceFileContents(output(), "second", reason), FileStatus::Ok) << reason;
    EXPECT_EQ(ReadFile(output()), "second");
    EXPECT_EQ(FolderNames(temp.path()), std::vector<std::string>{"book"});
    EXPECT_EQ(ReplaceFileContents(temp.path(), "x", reason), FileStatus::CannotWrite);
    EXPECT_EQ(ReplaceFileContents(temp / "no" / "book", "x", reason), FileStatus::CannotCreate);
}

#ifndef _WIN32
// The mode a committed file gets, for a new output and for one replaced.
struct ModeCase {
    const char *name;
    FileAccess access;
    fs::perms previous; // none: no previous file
    fs::perms expected; // none: the usual mode of new files
};

class PartFileMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PartFileMode, FollowsTheAccessAndThePreviousFile) {
    const ModeCase &c = GetParam();
    test::TempFolder temp;
    const fs::path output = temp / "book";
    std::string reason;
    WriteFile(temp / "probe", "x");
    const fs::perms usual = fs::status(temp / "probe").permissions();
    if (c.previous != fs::perms::none) {
        WriteFile(output, "previous");
        fs::permissions(output, c.previous);
    }
    ASSERT_EQ(ReplaceFileContents(output, "new", reason, c.access), FileStatus::Ok) << reason;
    const fs::perms expected = c.expected != fs::perms::none ? c.expected : usual;
    EXPECT_EQ(fs::status(output).permissions(), expected);
}

constexpr fs::perms kRw_r_____ =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
constexpr fs::perms kRwxr_x___ = kRw_r_____ | fs::perms::owner_exec | fs::perms::group_exec;
constexpr fs::perms kRw_______ = fs::perms::owner_read | fs::perms::owner_write;

INSTANTIATE_TEST_SUITE_P(
    Access, PartFileMode,
    ::testing::Values(
        ModeCase{"NewData", FileAccess::Data, fs::perms::none, fs::perms::none},
        ModeCase{"ReplacedDataKeepsItsMode", FileAccess::Data, kRw_r_____, kRw_r_____},
        ModeCase{"ReplacedProgramRunsForWhoMayRead", FileAccess::Program, kRw_r_____, kRwxr_x___},
        ModeCase{"PrivateIsTheUsersAlone", FileAccess::Private, kRw_r_____, kRw_______}),
    [](const ::testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

TEST_F(PartFileTest, ALinkedOutputReplacesWhatTheLinkPointsTo) {
    WriteFile(temp / "real", "previous");
    fs::create_symlink(temp / "real", output());
    ASSERT_EQ(ReplaceFileContents(output(), "new", reason), FileStatus::Ok) << reason;
    EXPECT_TRUE(fs::is_symlink(output()));
    EXPECT_EQ(ReadFile(temp / "real"), "new");
}
#endif

} // namespace
} // namespace ebook::platform
