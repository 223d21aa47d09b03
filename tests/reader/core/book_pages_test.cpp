#include "reader/core/book_pages.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

constexpr const char *kSite = "ebook://book/";
constexpr const char *kFolder = "file:///tmp/r1/TMP12/";

struct AddressCase {
    const char *name;
    const char *address;
    const char *base;
    bool inBook;
};

class IsBookAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(IsBookAddressTest, OnlyAddressesBelowTheBase) {
    const AddressCase &c = GetParam();
    EXPECT_EQ(IsBookAddress(c.address, c.base), c.inBook) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, IsBookAddressTest,
    testing::Values(
        AddressCase{"Page", "ebook://book/index.htm", kSite, true},
        AddressCase{"CommandLink", "ebook://book/a/b.htm#DO#OPEN#x", kSite, true},
        AddressCase{"SchemeAndHostIgnoreCase", "EBOOK://Book/index.htm", kSite, true},
        AddressCase{"Root", "ebook://book/", kSite, true},
        AddressCase{"OtherHost", "ebook://books/index.htm", kSite, false},
        AddressCase{"HostWithPort", "ebook://book:80/index.htm", kSite, false},
        AddressCase{"HostPrefixOnly", "ebook://book", kSite, false},
        AddressCase{"WebPage", "http://book/index.htm", kSite, false},
        AddressCase{"LoopbackServer", "http://127.0.0.1:8080/ebook://book/", kSite, false},
        AddressCase{"AboutBlank", "about:blank", kSite, false},
        AddressCase{"Empty", "", kSite, false},
        AddressCase{"NoBase", "ebook://book/index.htm", "", false},
        AddressCase{"FolderPage", "file:///tmp/r1/TMP12/INDEX.HTM", kFolder, true},
        AddressCase{"FolderPathIsCaseSensitive", "file:///tmp/r1/tmp12/INDEX.HTM", kFolder, false},
        AddressCase{"SiblingFolder", "file:///tmp/r1/TMP123/INDEX.HTM", kFolder, false},
        AddressCase{"OtherLocalFile", "file:///etc/passwd", kFolder, false},
        AddressCase{"DotDot", "file:///tmp/r1/TMP12/../../../etc/passwd", kFolder, false},
        AddressCase{"EscapedDotDot", "file:///tmp/r1/TMP12/%2e%2E/x", kFolder, false},
        AddressCase{"EscapedSlashDotDot", "ebook://book/a%2F..%2F..%2Fx", kSite, false},
        AddressCase{"BackslashDotDot", "ebook://book/a\\..\\x", kSite, false},
        AddressCase{"DotDotInFragmentIsText", "ebook://book/p.htm#DO#OPEN#..\\x", kSite, true},
        AddressCase{"DotsInAName", "ebook://book/a..b/c.htm", kSite, true},
        AddressCase{"FileHost", "file://localhost/tmp/r1/TMP12/INDEX.HTM", kFolder, false},
        AddressCase{"FolderSitePage", "ebookfolder://book/DOCS/PAGE.PHP", kFolder, true},
        AddressCase{"FolderSiteIgnoresCase", "EbookFolder://BOOK/PAGE.PHP#DO#FIND#", kFolder, true},
        AddressCase{"FolderSiteEscapedDotDot", "ebookfolder://book/%2E%2e/x", kFolder, false},
        AddressCase{"FolderSiteEscapedSlashDotDot", "ebookfolder://book/a%2F..%2Fx", kFolder,
                    false},
        AddressCase{"FolderSiteOtherHost", "ebookfolder://books/PAGE.PHP", kFolder, false},
        AddressCase{"FolderSiteInMemoryMode", "ebookfolder://book/PAGE.PHP", kSite, false}),
    [](const auto &info) { return info.param.name; });

struct FolderCase {
    const char *name;
    const char *folder;
    const char *address;
};

class FileAddressOfFolderTest : public testing::TestWithParam<FolderCase> {};

// A page of the folder is a book page under the address made of it, and the
// characters an address gives a meaning of its own stay in the path.
TEST_P(FileAddressOfFolderTest, NamesTheFolderAsAFileAddress) {
    const FolderCase &c = GetParam();
    const std::string base = FileAddressOfFolder(c.folder);
    EXPECT_EQ(base, c.address);
    EXPECT_TRUE(IsBookAddress(base + "INDEX.HTM#top", base));
    EXPECT_FALSE(IsBookAddress(base + "../x.htm", base));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FileAddressOfFolderTest,
    testing::Values(
        FolderCase{"Drive", "C:/Users/a/Temp/TMP1-2/", "file:///C:/Users/a/Temp/TMP1-2/"},
        FolderCase{"Posix", "/tmp/TMP1-2/", "file:///tmp/TMP1-2/"},
        FolderCase{"Share", "//server/share/TMP1-2/", "file://server/share/TMP1-2/"},
        FolderCase{"Hash", "C:/Users/a#b/TMP1/", "file:///C:/Users/a%23b/TMP1/"},
        FolderCase{"Percent", "C:/100%25/TMP1/", "file:///C:/100%2525/TMP1/"},
        FolderCase{"Question", "C:/why?/TMP1/", "file:///C:/why%3F/TMP1/"},
        FolderCase{"SpaceAndChinese", "C:/My Books/书/TMP1/", "file:///C:/My Books/书/TMP1/"}),
    [](const auto &info) { return info.param.name; });

TEST(IsBookOrigin, OriginOfTheBasesPages) {
    EXPECT_TRUE(IsBookOrigin("ebook://book", kSite));
    EXPECT_TRUE(IsBookOrigin("EBOOK://BOOK", kSite));
    EXPECT_FALSE(IsBookOrigin("http://127.0.0.1:8080", kSite));
    EXPECT_FALSE(IsBookOrigin("null", kSite));
    EXPECT_TRUE(IsBookOrigin("file://", kFolder));
    EXPECT_FALSE(IsBookOrigin("ebook://book", kFolder));
    EXPECT_FALSE(IsBookOrigin("ebook://book", ""));
    EXPECT_TRUE(IsBookOrigin("ebookfolder://book", kFolder));
    EXPECT_FALSE(IsBookOrigin("ebookfolder://book", kSite));
}

// Folder-site addresses and the folder's file addresses stand for each other,
// query and fragment kept; nothing else is translated.
TEST(FolderSite, AddressesStandForTheFoldersFiles) {
    EXPECT_EQ(FolderSiteAddress("file:///tmp/r1/TMP12/DOCS/%E4%B9%A6.PHP?a=1#x", kFolder),
              "ebookfolder://book/DOCS/%E4%B9%A6.PHP?a=1#x");
    EXPECT_EQ(FolderFileAddress("ebookfolder://book/DOCS/%E4%B9%A6.PHP?a=1#x", kFolder),
              "file:///tmp/r1/TMP12/DOCS/%E4%B9%A6.PHP?a=1#x");
    EXPECT_EQ(FolderSiteAddress("file:///tmp/r1/TMP123/A.PHP", kFolder), "");
    EXPECT_EQ(FolderSiteAddress("ebook://book/A.PHP", kSite), "");
    EXPECT_EQ(FolderFileAddress("ebookfolder://book/A.PHP", kSite), "ebookfolder://book/A.PHP");
    EXPECT_EQ(FolderFileAddress("https://example.org/", kFolder), "https://example.org/");
}

TEST(IsForeignLocalFile, LocalFilesOutsideTheBook) {
    EXPECT_TRUE(IsForeignLocalFile("file:///etc/passwd", kFolder));
    EXPECT_TRUE(IsForeignLocalFile("FILE:///etc/passwd", kSite));
    EXPECT_TRUE(IsForeignLocalFile("file:///tmp/r1/TMP12/%2e%2e/x", kFolder));
    EXPECT_FALSE(IsForeignLocalFile("file:///tmp/r1/TMP12/A.HTM", kFolder));
    EXPECT_FALSE(IsForeignLocalFile("https://example.org/", kFolder));
    EXPECT_FALSE(IsForeignLocalFile("ebook://book/a.htm", kSite));
}

TEST(MayOpenInView, BookPagesAndTheWebOnly) {
    EXPECT_TRUE(MayOpenInView("ebook://book/a.htm", kSite));
    EXPECT_TRUE(MayOpenInView("https://example.org/", kSite));
    EXPECT_TRUE(MayOpenInView("HTTP://example.org/", kSite));
    EXPECT_TRUE(MayOpenInView("file:///tmp/r1/TMP12/A.HTM", kFolder));
    EXPECT_FALSE(MayOpenInView("file:///etc/passwd", kSite));
    EXPECT_FALSE(MayOpenInView("file:///etc/passwd", kFolder));
    EXPECT_FALSE(MayOpenInView("file:///tmp/r1/TMP12/../x", kFolder));
    EXPECT_FALSE(MayOpenInView("about:blank", kSite));
    EXPECT_FALSE(MayOpenInView("javascript:alert(1)", kSite));
    EXPECT_FALSE(MayOpenInView("qrc:/reader/logo.png", kSite));
    EXPECT_FALSE(MayOpenInView("httpx://example.org/", kSite));
}

struct NewWindowCase {
    const char *name;
    const char *address;
    const char *base;
    NewWindowPlace place;
};

class PlaceOfNewWindowTest : public testing::TestWithParam<NewWindowCase> {};

TEST_P(PlaceOfNewWindowTest, BookPagesStayWebGoesOutRestIsRefused) {
    const NewWindowCase &c = GetParam();
    EXPECT_EQ(PlaceOfNewWindow(c.address, c.base), c.place) << c.address;
}

constexpr const char *kWindowsSite = "http://ebook/";
constexpr const char *kWindowsFolder = "FILE:///C:/USERS/A/TEMP/TMP1/";

INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceOfNewWindowTest,
    testing::Values(
        NewWindowCase{"BookPage", "http://ebook/ch1/a.htm", kWindowsSite, NewWindowPlace::Reader},
        NewWindowCase{"FolderBookPage", "FILE:///C:/USERS/A/TEMP/TMP1/A.HTM", kWindowsFolder,
                      NewWindowPlace::Reader},
        NewWindowCase{"Web", "https://example.org/x", kWindowsSite, NewWindowPlace::WebBrowser},
        NewWindowCase{"WebUpperCase", "HTTP://example.org/", kWindowsSite,
                      NewWindowPlace::WebBrowser},
        NewWindowCase{"WebFromFolderMode", "http://example.org/", kWindowsFolder,
                      NewWindowPlace::WebBrowser},
        NewWindowCase{"CommandLinkInBook", "http://ebook/a.htm#DO#OPEN#C:\\x.bat", kWindowsSite,
                      NewWindowPlace::Nowhere},
        NewWindowCase{"CommandLinkOnWeb", "https://example.org/#DO#EXIT#", kWindowsSite,
                      NewWindowPlace::Nowhere},
        NewWindowCase{"StepOutOfTheFolder", "FILE:///C:/USERS/A/TEMP/TMP1/../X.HTM", kWindowsFolder,
                      NewWindowPlace::Nowhere},
        NewWindowCase{"LocalFile", "FILE:///C:/WINDOWS/WIN.INI", kWindowsSite,
                      NewWindowPlace::Nowhere},
        NewWindowCase{"Script", "javascript:alert(1)", kWindowsSite, NewWindowPlace::Nowhere},
        NewWindowCase{"Mail", "mailto:a@example.org", kWindowsSite, NewWindowPlace::Nowhere},
        NewWindowCase{"Blank", "about:blank", kWindowsSite, NewWindowPlace::Nowhere}),
    [](const auto &info) { return info.param.name; });

struct RequestCase {
    const char *name;
    CommandRequest request;
    bool runs;
};

class MayRunCommandTest : public testing::TestWithParam<RequestCase> {};

TEST_P(MayRunCommandTest, OnlyBookPagesDriveTheReader) {
    EXPECT_EQ(MayRunCommand(GetParam().request, kSite), GetParam().runs);
}

using From = CommandRequest::From;

INSTANTIATE_TEST_SUITE_P(
    Requests, MayRunCommandTest,
    testing::Values(
        RequestCase{"Reader", {From::Reader, "", {}, {}}, true},
        RequestCase{"BookPage", {From::Document, "ebook://book/a.htm", {}, {}}, true},
        RequestCase{"BookFrameInBookPage",
                    {From::Document, "ebook://book/a.htm", {"ebook://book"}, {}},
                    true},
        RequestCase{"BookFrameInRemotePage",
                    {From::Document, "ebook://book/a.htm", {"ebook://book", "http://x.org"}, {}},
                    false},
        RequestCase{
            "RemoteFrame", {From::Document, "http://x.org/a.htm", {"ebook://book"}, {}}, false},
        RequestCase{"SrcdocFrame", {From::Document, "about:srcdoc", {"ebook://book"}, {}}, false},
        RequestCase{"RedirectInsideTheBook",
                    {From::Document, "ebook://book/a.htm", {}, {"ebook://book/b.htm"}},
                    true},
        RequestCase{
            "RedirectThroughTheWeb",
            {From::Document, "ebook://book/a.htm", {}, {"ebook://book/b.htm", "http://x.org/302"}},
            false},
        RequestCase{
            "DrivenByARemoteFrameInside", {From::Document, "ebook://book/a.htm", {}, {}, 1}, false},
        RequestCase{"Unknown", {From::Unknown, "ebook://book/a.htm", {}, {}}, false}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace ebook::reader
