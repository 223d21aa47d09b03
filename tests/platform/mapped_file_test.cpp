// Runs on Linux and, cross-built, under Wine.
#include "platform/mapped_file.h"
#include "platform/own_program.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace ebook::platform {
namespace {

TEST(MappedFile, MapsWholeFilesAndReportsWhyNot) {
    test::TempFolder temp;
    test::WriteFile(temp / "book", std::string("bytes\0and more", 14));
    test::WriteFile(temp / "empty", "");
    std::string error;
    const auto book = MappedFile::Map(temp / "book", error);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->bytes(), std::string_view("bytes\0and more", 14));
    const auto empty = MappedFile::Map(temp / "empty", error);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->bytes().empty());
    // The running program's own file can be mapped while it runs.
    EXPECT_TRUE(MappedFile::Map(OwnProgramFile(), error));

    // Refusals give the system's reason (its own words on Windows).
    const std::pair<std::filesystem::path, std::string> refused[] = {
        {temp / "missing", "No such file or directory"}, {temp.path(), "Is a directory"}};
    for (const auto &[path, reason] : refused) {
        error.clear();
        EXPECT_FALSE(MappedFile::Map(path, error)) << path;
#ifdef _WIN32
        EXPECT_FALSE(error.empty()) << path;
#else
        EXPECT_EQ(error, reason);
#endif
    }
}

} // namespace
} // namespace ebook::platform
