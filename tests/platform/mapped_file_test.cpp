#include "platform/mapped_file.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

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

    EXPECT_FALSE(MappedFile::Map(temp / "missing", error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(MappedFile::Map(temp.path(), error));
    EXPECT_EQ(error, "Is a directory");
}

} // namespace
} // namespace ebook::platform
