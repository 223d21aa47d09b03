#include "reader/core/frame_request.h"

#include <gtest/gtest.h>

namespace ebook::reader {
namespace {

constexpr const char *kSite = "http://ebook/";
constexpr const char *kFolder = "C:/Users/Li Lei/Temp/TMP12-ab/";

struct FrameCase {
    const char *name;
    const char *base;
    FrameNavigation navigation;
    bool runs;
};

class RequestOfFrameNavigationTest : public testing::TestWithParam<FrameCase> {};

TEST_P(RequestOfFrameNavigationTest, OnlyBookPagesInBookPagesDriveTheReader) {
    const FrameCase &c = GetParam();
    EXPECT_EQ(MayRunCommand(RequestOfFrameNavigation(c.navigation, WindowsAddressKey(c.base)),
                            WindowsAddressKey(c.base)),
              c.runs);
}

FrameNavigation Top(const char *address) {
    FrameNavigation n;
    n.frameKnown = true;
    n.frameAddress = address;
    return n;
}

FrameNavigation With(FrameNavigation n, std::vector<std::string> around,
                     std::vector<std::string> frames = {}, std::vector<std::string> hops = {}) {
    n.aroundAddresses = std::move(around);
    n.windowFrames = std::move(frames);
    n.hops = std::move(hops);
    return n;
}

FrameNavigation ByReader() {
    FrameNavigation n;
    n.byReader = true;
    return n;
}

FrameNavigation Unknown(FrameNavigation n) {
    n.frameKnown = false;
    return n;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, RequestOfFrameNavigationTest,
    testing::Values(
        FrameCase{"Reader", kSite, ByReader(), true},
        FrameCase{"BookPage", kSite, Top("http://ebook/a.htm"), true},
        FrameCase{"HostInAnyCase", kSite, Top("HTTP://EBOOK/a.htm"), true},
        FrameCase{"WebPage", kSite, Top("http://example.org/a.htm"), false},
        FrameCase{"LookalikeHost", kSite, Top("http://ebook.example.org/a.htm"), false},
        FrameCase{"FreshWindow", kSite, Top(""), false},
        FrameCase{"BlankWindow", kSite, Top("about:blank"), false},
        FrameCase{"ChainNotTold", kSite, Unknown(Top("http://ebook/a.htm")), false},
        FrameCase{"BookFrameInBookPage", kSite,
                  With(Top("http://ebook/f.htm"), {"http://ebook/a.htm"}, {"http://ebook/f.htm"}),
                  true},
        FrameCase{"BookFrameInWebPage", kSite,
                  With(Top("http://ebook/f.htm"), {"http://ebook/a.htm", "https://x.org/"},
                       {"http://ebook/a.htm", "http://ebook/f.htm"}),
                  false},
        FrameCase{"WebFrameInBookPage", kSite,
                  With(Top("https://x.org/f.htm"), {"http://ebook/a.htm"}, {"https://x.org/f.htm"}),
                  false},
        // A frame from elsewhere may have navigated the page around it, or
        // one of its neighbours, with a targeted link or a script.
        FrameCase{"BookPageHoldingAWebFrame", kSite,
                  With(Top("http://ebook/a.htm"), {}, {"https://x.org/ad.htm"}), false},
        FrameCase{"BookPageHoldingABlankFrame", kSite,
                  With(Top("http://ebook/a.htm"), {}, {"about:blank"}), false},
        FrameCase{"RedirectInsideTheBook", kSite,
                  With(Top("http://ebook/a.htm"), {}, {}, {"http://ebook/b.htm"}), true},
        FrameCase{
            "RedirectThroughTheWeb", kSite,
            With(Top("http://ebook/a.htm"), {}, {}, {"http://ebook/b.htm", "http://x.org/302"}),
            false},
        FrameCase{"FolderPage", kFolder, Top("file:///C:/Users/Li%20Lei/Temp/TMP12-ab/A.HTM"),
                  true},
        FrameCase{"FolderPageOtherCaseAndSlashes", kFolder,
                  Top("file:///c:\\users\\li lei\\temp\\tmp12-ab\\a.htm"), true},
        FrameCase{"FolderPageAsPath", kFolder, Top("C:\\Users\\Li Lei\\Temp\\TMP12-ab\\a.htm"),
                  true},
        FrameCase{"SiblingFolder", kFolder, Top("file:///C:/Users/Li%20Lei/Temp/TMP12-abc/A.HTM"),
                  false},
        FrameCase{"OutOfTheFolder", kFolder,
                  Top("file:///C:/Users/Li%20Lei/Temp/TMP12-ab/%2e%2e/evil.htm"), false},
        FrameCase{"EscapedSeparatorStays", kFolder,
                  Top("file:///C:/Users/Li%20Lei/Temp/TMP12-ab/x%5C..%5C..%5Cevil.htm"), false},
        FrameCase{"OtherLocalFile", kFolder, Top("file:///C:/Users/Public/a.htm"), false},
        FrameCase{"FolderFrameInFolderPage", kFolder,
                  With(Top("file:///C:/Users/Li%20Lei/Temp/TMP12-ab/F.HTM"),
                       {"file:///C:/Users/Li%20Lei/Temp/TMP12-ab/A.HTM"},
                       {"file:///C:/Users/Li%20Lei/Temp/TMP12-ab/F.HTM"}),
                  true},
        FrameCase{"OtherLocalFileHeldInFolderPage", kFolder,
                  With(Top("file:///C:/Users/Li%20Lei/Temp/TMP12-ab/A.HTM"), {},
                       {"file:///C:/Users/Public/b.htm"}),
                  false}),
    [](const auto &info) { return info.param.name; });

TEST(WindowsAddressKey, OneSpellingPerAddress) {
    EXPECT_EQ(WindowsAddressKey("C:\\Temp\\TMP1\\a b.htm"), "FILE:///C:/TEMP/TMP1/A B.HTM");
    EXPECT_EQ(WindowsAddressKey("file:///c:/temp/tmp1/a%20b.htm"), "FILE:///C:/TEMP/TMP1/A B.HTM");
    EXPECT_EQ(WindowsAddressKey("file:///C:/%E4%B9%A6/a.htm"), "FILE:///C:/\xE4\xB9\xA6/A.HTM");
    // Web addresses keep their letter case; structure escapes stay in both kinds.
    EXPECT_EQ(WindowsAddressKey("http://ebook/Page.htm#DO#SHOW#a%20b"),
              "http://ebook/Page.htm#DO#SHOW#a b");
    EXPECT_EQ(WindowsAddressKey("file:///C:/T/a%2F..%2Fb%23c"), "FILE:///C:/T/A%2F..%2FB%23C");
    EXPECT_EQ(WindowsAddressKey("about:blank"), "about:blank");
    EXPECT_EQ(WindowsAddressKey(""), "");
}

TEST(OriginOf, SchemeAndAuthority) {
    EXPECT_EQ(OriginOf("http://ebook/a.htm"), "http://ebook");
    EXPECT_EQ(OriginOf("https://x.org:8080/a?b"), "https://x.org:8080");
    EXPECT_EQ(OriginOf("https://x.org#top"), "https://x.org");
    EXPECT_EQ(OriginOf("https://x.org"), "https://x.org");
    EXPECT_EQ(OriginOf("file:///C:/T/a.htm"), "file://");
    EXPECT_EQ(OriginOf("about:blank"), "");
}

} // namespace
} // namespace ebook::reader
