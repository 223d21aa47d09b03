#include "container/errors.h"
#include "container/file_io.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

namespace ebook {
namespace {

namespace fs = std::filesystem;

TEST(FileIo, WriteThenReadRoundTripsAndKeepsTheFileMode) {
    test::TempFolder folder;
    const fs::path file = folder / "book";
    WriteBytesToFile(Bytes("first\0version", 13), file);
    fs::permissions(file, fs::perms(0755));
    WriteBytesToFile("second", file);
    EXPECT_EQ(ReadFileBytes(file), "second");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::mask, fs::perms(0755));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(FileIo, EmptyBytesNeitherCreateNorTruncate) {
    test::TempFolder folder;
    test::WriteFile(folder / "old", "old content");
    WriteBytesToFile("", folder / "old");
    WriteBytesToFile("", folder / "new");
    WriteBytesInFolder("", "new2", folder.path());
    EXPECT_EQ(test::ReadFile(folder / "old"), "old content");
    EXPECT_FALSE(fs::exists(folder / "new"));
    EXPECT_FALSE(fs::exists(folder / "new2"));
}

TEST(FileIo, RelativePathsStartAtTheProgramFolder) {
    const fs::path name = "file-io-test-relative.tmp";
    WriteBytesInFolder("here", name, {});
    EXPECT_EQ(test::ReadFile(ProgramFolder() / name), "here");
    EXPECT_EQ(ReadFileBytes(name), "here");
    fs::remove(ProgramFolder() / name);
}

TEST(FileIo, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    test::TempFolder folder;
    test::WriteFile(folder / "book", "old content");
    // A file size limit makes the write fail half way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    try {
        WriteBytesToFile(Bytes(100000, 'x'), folder / "book");
        ADD_FAILURE() << "no error";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::CannotWrite);
        EXPECT_EQ(std::string(e.what()),
                  "cannot write file " + (folder / "book").string() + ": File too large");
    }
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(test::ReadFile(folder / "book"), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

struct FailureCase {
    const char *reason;
    bool write;
    const char *path; // below the test folder
    ErrorKind kind;
    const char *message; // after the full path
};

class FileIoFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileIoFailure, NamesTheFileAndTheKind) {
    test::TempFolder folder;
    fs::create_directory(folder / "dir");
    const fs::path path = folder / GetParam().path;
    try {
        if (GetParam().write)
            WriteBytesToFile("x", path);
        else
            ReadFileBytes(path);
        FAIL() << "no error";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), GetParam().kind);
        EXPECT_EQ(std::string(e.what()),
                  GetParam().message + path.string() + ": " + GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileIoFailure,
    ::testing::Values(
        FailureCase{"No such file or directory", false, "missing", ErrorKind::CannotOpen,
                    "cannot open file "},
        FailureCase{"Is a directory", false, "dir", ErrorKind::CannotRead, "cannot read file "},
        FailureCase{"No such file or directory", true, "no/folder/file", ErrorKind::CannotWrite,
                    "cannot create file "},
        FailureCase{"Is a directory", true, "dir", ErrorKind::CannotWrite, "cannot write file "}));

// Outside input names what it likes: nothing but a regular file is read, and
// opening never waits for a writer.
TEST(FileIo, OnlyRegularFilesAreReadAndNothingWaits) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    const std::pair<fs::path, std::string> cases[] = {
        {"/dev/urandom", "a character device"},
        {"/dev/null", "a character device"},
        {folder / "fifo", "a FIFO"},
    };
    for (const auto &[path, kind] : cases) {
        try {
            ReadFileBytes(path);
            ADD_FAILURE() << path << " was read";
        } catch (const FileError &e) {
            EXPECT_EQ(e.kind(), ErrorKind::NotRegularFile);
            EXPECT_EQ(std::string(e.what()),
                      "cannot read file " + path.string() + ": " + kind + ", not a regular file");
        }
    }
    fs::create_symlink("/dev/zero", folder / "link");
    EXPECT_THROW(RegularFile(folder / "link"), FileError) << "a link is judged by its target";
}

TEST(FileIo, ReadStopsAtTheSizeSeenWhenOpened) {
    test::TempFolder folder;
    test::WriteFile(folder / "grows", "0123456789");
    RegularFile in(folder / "grows");
    EXPECT_EQ(in.size(), 10u);
    std::FILE *append = std::fopen((folder / "grows").c_str(), "ab");
    std::fputs("appended later", append);
    std::fclose(append);
    char buffer[64];
    EXPECT_EQ(in.Read(buffer, 4), 4u);
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(ReadFileBytes("/proc/self/status").substr(0, 5), "Name:") << "no size, read whole";
}

} // namespace
} // namespace ebook
