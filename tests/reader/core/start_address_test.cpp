#include "reader/core/start_address.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

const char *const kSite = "ebook://book/";
const char *const kFolderBase = "file:///var/tmp/TMP5-6/TMP7-8/";
const char *const kFolder = "/var/tmp/TMP5-6/TMP7-8/";

struct StartCase {
    const char *name;
    StartInputs in;
    const char *expected;
};

StartInputs Memory(bool bookmarkOn, const char *bookmark, std::optional<std::string> argument) {
    StartInputs in;
    in.baseAddress = kSite;
    in.home = "index.htm";
    in.bookmarkOn = bookmarkOn;
    in.bookmarkAddress = bookmark;
    in.argument = std::move(argument);
    return in;
}

StartInputs Folder(const char *bookmark) {
    StartInputs in;
    in.baseAddress = kFolderBase;
    in.home = "index.htm";
    in.bookmarkOn = true;
    in.bookmarkAddress = bookmark;
    in.folderMode = true;
    in.tempFolder = kFolder;
    return in;
}

StartInputs Bare(std::optional<std::string> argument) {
    StartInputs in;
    in.baseAddress = kSite;
    in.hasData = false;
    in.argument = std::move(argument);
    return in;
}

class Start : public testing::TestWithParam<StartCase> {};

TEST_P(Start, ChoosesTheFirstAddress) {
    EXPECT_EQ(StartAddress(GetParam().in), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Start,
    testing::Values(
        StartCase{"Home", Memory(false, "", std::nullopt), "ebook://book/index.htm"},
        StartCase{"BookmarkOffIgnoresStoredPage", Memory(false, "ebook://book/p.htm", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"BookmarkOnNothingStored", Memory(true, "", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"BookmarkAsStored", Memory(true, "https://example.org/x", std::nullopt),
                  "https://example.org/x"},
        StartCase{"ArgumentWinsOverBookmark", Memory(true, "ebook://book/p.htm", "docs/a.htm"),
                  "ebook://book/docs/a.htm"},
        StartCase{"EmptyArgumentIsNoArgument", Memory(false, "", ""), "ebook://book/index.htm"},
        StartCase{"FolderBookmarkOfEarlierRunMapsByPageName",
                  Folder("file:///var/tmp/TMP1-2/TMP3-4/DOCS/P2.HTM"),
                  "file:///var/tmp/TMP5-6/TMP7-8/DOCS/P2.HTM"},
        StartCase{"FolderBookmarkOnTheWebStays", Folder("https://example.org/x"),
                  "https://example.org/x"},
        StartCase{"BookmarkOfThisBook", Memory(true, "ebook://book/docs/p.htm#top", std::nullopt),
                  "ebook://book/docs/p.htm#top"},
        // The stored page is outside input: never a command, never a
        // local file or another scheme.
        StartCase{"StoredCommandOfThisBook",
                  Memory(true, "ebook://book/p.htm#DO#OPEN#$DRV$%5Cm.bat", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredCommandWithEscapedHashes",
                  Memory(true, "https://example.org/#x%23DO%23OPEN%23C:%5Cm.bat", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredCommandWithEscapedLetter",
                  Memory(true, "https://example.org/#%44O#open#m.bat", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredForeignFile", Memory(true, "file:///tmp/m.bat", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredScript", Memory(true, "javascript:alert(1)", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredOtherSite", Memory(true, "ebook://other/p.htm", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredStepOutOfTheBook", Memory(true, "ebook://book/%2E%2E/x.htm", std::nullopt),
                  "ebook://book/index.htm"},
        StartCase{"StoredWebPageInCapitals", Memory(true, "HTTP://example.org/x", std::nullopt),
                  "HTTP://example.org/x"},
        StartCase{"ArgumentMayStillRunACommand", Memory(true, "", "index.htm#DO#EXIT#"),
                  "ebook://book/index.htm#DO#EXIT#"},
        StartCase{"FolderBookmarkNamingACommandOnceDecoded",
                  Folder("file:///var/tmp/TMP1-2/TMP3-4/A%23DO%23EXIT%23.HTM"),
                  "file:///var/tmp/TMP5-6/TMP7-8/index.htm"},
        StartCase{"FolderBookmarkCommandInFragment",
                  Folder("file:///var/tmp/TMP1-2/TMP3-4/A.HTM#x%23DO%23OPEN%23m.bat"),
                  "file:///var/tmp/TMP5-6/TMP7-8/index.htm"},
        StartCase{"FolderBookmarkOfThisRun", Folder("file:///var/tmp/TMP5-6/TMP7-8/P.HTM"),
                  "file:///var/tmp/TMP5-6/TMP7-8/P.HTM"},
        StartCase{"FolderBookmarkElsewhere", Folder("file:///var/tmp/OTHER/P.HTM"),
                  "file:///var/tmp/TMP5-6/TMP7-8/index.htm"},
        StartCase{"BareReaderOpensNothing", Bare(std::nullopt), ""},
        StartCase{"BareReaderWithArgument", Bare("a.htm"), "ebook://book/a.htm"},
        StartCase{"NoBaseAddress", StartInputs{}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ebook::reader
