#include "platform/own_program.h"
#include "platform/delay.h"
#include "platform/folder_operation.h"
#include "platform/shell_open.h"
#include "platform/system_folders.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>

namespace ebook::platform {
namespace {

namespace fs = std::filesystem;

TEST(OwnProgram, IsTheRunningTestProgram) {
    EXPECT_EQ(OwnProgramFile().filename(), "platform_tests");
    EXPECT_TRUE(fs::is_regular_file(OwnProgramFile()));
    EXPECT_EQ(OwnProgramFolder(), OwnProgramFile().parent_path());
}

struct OperationCase {
    const char *label;
    const char *operation;
    const char *destination; // below the test folder; "" for none
    bool renameOnCollision;
    bool result;
    std::vector<const char *> present; // files afterwards
    std::vector<const char *> absent;
};

class FileOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(FileOperation, OnAFolder) {
    test::TempFolder temp;
    test::WriteSite(temp / "src", {{"a.htm", "a"}, {"sub/b.htm", "b"}});
    test::WriteSite(temp / "dst", {{"keep.txt", "k"}});
    test::WriteSite(temp / "taken", {{"old.txt", "o"}});
    const auto &c = GetParam();
    const fs::path destination = *c.destination ? temp / c.destination : fs::path();
    EXPECT_EQ(ShellFileOperation(c.operation, temp / "src", destination, c.renameOnCollision, true,
                                 false, true),
              c.result);
    for (const char *file : c.present)
        EXPECT_TRUE(fs::exists(temp / file)) << file;
    for (const char *file : c.absent)
        EXPECT_FALSE(fs::exists(temp / file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FileOperation,
    ::testing::Values(
        OperationCase{"delete", "delete", "", false, true, {"dst/keep.txt"}, {"src"}},
        OperationCase{"copy_into_folder",
                      "COPY",
                      "dst",
                      false,
                      true,
                      {"dst/src/sub/b.htm", "dst/keep.txt", "src/a.htm"},
                      {}},
        OperationCase{
            "copy_to_new_name", "Copy", "new", false, true, {"new/sub/b.htm", "src/a.htm"}, {}},
        OperationCase{
            "copy_into_itself", "COPY", "src/inner", false, false, {"src/a.htm"}, {"src/inner"}},
        OperationCase{"move", "MOVE", "moved", false, true, {"moved/sub/b.htm"}, {"src"}},
        OperationCase{"rename", "RENAME", "renamed", false, true, {"renamed/a.htm"}, {"src"}},
        OperationCase{"rename_onto_existing",
                      "RENAME",
                      "taken",
                      false,
                      false,
                      {"src/a.htm", "taken/old.txt"},
                      {}},
        OperationCase{"rename_with_collision_rename",
                      "RENAME",
                      "taken",
                      true,
                      true,
                      {"taken (2)/a.htm", "taken/old.txt"},
                      {"src"}},
        OperationCase{"unknown_operation", "SHRED", "dst", false, false, {"src/a.htm"}, {}},
        OperationCase{"copy_without_destination", "COPY", "", false, false, {"src/a.htm"}, {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(FileOperation, SourceThatIsNoFolderIsRefusedUntouched) {
    test::TempFolder temp;
    test::WriteFile(temp / "file.htm", "x");
    EXPECT_FALSE(ShellFileOperation("DELETE", temp / "file.htm", {}, false, true, false, true));
    EXPECT_FALSE(DeleteFolder(temp / "missing"));
    EXPECT_TRUE(fs::exists(temp / "file.htm"));
}

TEST(FileOperation, DeleteFolderTakesLongPaths) {
    test::TempFolder temp;
    fs::path deep = temp / "top";
    for (int i = 0; i < 12; ++i)
        deep /= std::string(40, static_cast<char>('a' + i));
    test::WriteFile(deep / "page.htm", "x");
    ASSERT_GT(deep.string().size(), 400u);
    EXPECT_TRUE(DeleteFolder(temp / "top"));
    EXPECT_FALSE(fs::exists(temp / "top"));
}

TEST(ShellOpen, StartsTheOpenerDetachedWithoutLeavingAChild) {
    test::TempFolder temp;
    const fs::path record = temp / "opened.txt";
    const fs::path opener = temp / "opener.sh";
    test::WriteFile(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.string() +
                                ".part\" && mv \"" + record.string() + ".part\" \"" +
                                record.string() + "\"\n");
    fs::permissions(opener, fs::perms(0755));
    ::setenv("QUIRVO_OPENER", opener.c_str(), 1);
    ShellOpen("");
    ShellOpen("https://example.org/a b?c=1");
    ::unsetenv("QUIRVO_OPENER");

    // The intermediate child is already reaped: this process has no children.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    for (int i = 0; i < 500 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::ReadFile(record), "https://example.org/a b?c=1");
}

TEST(Delay, PumpsUntilTheTimeHasPassed) {
    int pumped = 0;
    const auto start = std::chrono::steady_clock::now();
    Delay(30, [&] { ++pumped; });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_GE(pumped, 2);
    Delay(0, {});
}

TEST(Volume, RootIsTheMountPointHoldingTheFile) {
    EXPECT_EQ(VolumeRootOf("/"), "/");
    EXPECT_EQ(VolumeRootOf("/proc/self/status"), "/proc");
    const fs::path root = VolumeRootOf(OwnProgramFile());
    EXPECT_EQ(OwnProgramFile().string().rfind(root.string(), 0), 0u);
    EXPECT_EQ(SystemFolder(), "/usr/share");
    EXPECT_EQ(WindowsDriveLetter(), '/');
}

} // namespace
} // namespace ebook::platform
