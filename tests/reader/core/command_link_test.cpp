#include "reader/core/command_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace ebook::reader {
namespace {

struct ParseCase {
    const char *name;
    const char *address;
    bool isCommand;
    LinkCommand command;
    const char *commandText;
    const char *argument;
};

class ParseCommandLinkTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLinkTest, SplitsCommandAndArgument) {
    const ParseCase &c = GetParam();
    const std::optional<CommandLink> link = ParseCommandLink(c.address);
    ASSERT_EQ(link.has_value(), c.isCommand);
    if (!link)
        return;
    EXPECT_EQ(link->command, c.command);
    EXPECT_EQ(link->commandText, c.commandText);
    EXPECT_EQ(link->argument, c.argument);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandLinkTest,
    testing::Values(
        ParseCase{"show_upper_cased", "ebook://book/a.htm#DO#SHOW#Hello%20world", true,
                  LinkCommand::Show, "SHOW#", "HELLO WORLD"},
        ParseCase{"lower_case_command_and_placeholder", "#DO#open#$drv$%5Cdocs%5Cmanual.pdf", true,
                  LinkCommand::Open, "OPEN#", "$DRV$\\DOCS\\MANUAL.PDF"},
        ParseCase{"marker_is_case_sensitive", "a.htm#do#SHOW#x", false, LinkCommand::Unknown, "",
                  ""},
        ParseCase{"exit_ignores_argument", "#DO#EXIT#now", true, LinkCommand::Exit, "EXIT#", "NOW"},
        ParseCase{"find", "#DO#FIND#", true, LinkCommand::Find, "FIND#", ""},
        ParseCase{"toc", "#DO#toc1#", true, LinkCommand::Toc, "TOC1#", ""},
        ParseCase{"print", "#DO#Prin#", true, LinkCommand::Print, "PRIN#", ""},
        ParseCase{"unknown_command", "#DO#HELP#x", true, LinkCommand::Unknown, "HELP#", "X"},
        ParseCase{"short_command", "#DO#FIN", true, LinkCommand::Unknown, "FIN", ""},
        ParseCase{"bare_marker", "page.htm#DO#", true, LinkCommand::Unknown, "", ""},
        ParseCase{"first_marker_counts", "#DO#SHOW#one#DO#EXIT#", true, LinkCommand::Show, "SHOW#",
                  "ONE#DO#EXIT#"},
        ParseCase{"escapes_are_case_sensitive", "#DO#SHOW#a%5cb%2520", true, LinkCommand::Show,
                  "SHOW#", "A%5CB%2520"},
        ParseCase{"backslash_replaced_before_space", "#DO#SHOW#%5%20C", true, LinkCommand::Show,
                  "SHOW#", "%5 C"},
        ParseCase{"only_a_to_z_change", "#DO#SHOW#你好abcä", true, LinkCommand::Show, "SHOW#",
                  "你好ABCä"}),
    [](const testing::TestParamInfo<ParseCase> &info) { return info.param.name; });

// The one reading of an address: "#", unreserved characters and non-ASCII
// bytes decoded once; the escapes the argument's own rules read stay.
TEST(CommandAddressTest, DecodesTheMarkerAndNonAsciiOnly) {
    EXPECT_EQ(CommandAddress("#DO#SHOW#%E4%BD%A0%20%5C%e5%a5%bd"),
              "#DO#SHOW#\xE4\xBD\xA0%20%5C\xE5\xA5\xBD");
    EXPECT_EQ(CommandAddress("%G0%E"), "%G0%E");
    EXPECT_EQ(CommandAddress("100%"), "100%");
    EXPECT_EQ(CommandAddress("#x%23DO%23OPEN%23a"), "#x#DO#OPEN#a");
    EXPECT_EQ(CommandAddress("#%44O#%6Fpen#"), "#DO#open#");
    EXPECT_EQ(CommandAddress("%2523DO%2523%25%3F%2F%3A"), "%2523DO%2523%25%3F%2F%3A");
}

struct AddressCase {
    const char *name;
    const char *address;
    LinkCommand command; // Unknown with an empty text: no command link
    const char *commandText;
};

class ParseCommandAddressTest : public testing::TestWithParam<AddressCase> {};

// Every spelling a browser, a page or a store may hand over reads as the
// same command, and only escapes of the marker's own characters count.
TEST_P(ParseCommandAddressTest, ReadsEscapedMarkers) {
    const AddressCase &c = GetParam();
    const std::optional<CommandLink> link = ParseCommandAddress(c.address);
    ASSERT_EQ(link.has_value(), *c.commandText != '\0') << c.address;
    if (link) {
        EXPECT_EQ(link->command, c.command);
        EXPECT_EQ(link->commandText, c.commandText);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseCommandAddressTest,
    testing::Values(
        AddressCase{"plain", "http://ebook/a.htm#DO#EXIT#", LinkCommand::Exit, "EXIT#"},
        AddressCase{"escaped_hashes", "https://x.org/#x%23DO%23OPEN%23C:%5Cm.bat",
                    LinkCommand::Open, "OPEN#"},
        AddressCase{"escaped_letter", "https://x.org/#%44O#OPEN#m.bat", LinkCommand::Open, "OPEN#"},
        AddressCase{"lower_case_command", "https://x.org/#DO#open#m.bat", LinkCommand::Open,
                    "OPEN#"},
        AddressCase{"escaped_command", "file:///t/P.HTM#DO#%4FPEN#m.bat", LinkCommand::Open,
                    "OPEN#"},
        AddressCase{"lower_case_marker", "http://ebook/a.htm#do#exit#", LinkCommand::Unknown, ""},
        AddressCase{"escaped_lower_case_marker", "http://ebook/a.htm#%64o#exit#",
                    LinkCommand::Unknown, ""},
        AddressCase{"escaped_twice", "http://ebook/a.htm#%2523DO%2523EXIT%2523",
                    LinkCommand::Unknown, ""},
        AddressCase{"no_marker", "http://ebook/a.htm#DOOR#", LinkCommand::Unknown, ""}),
    [](const testing::TestParamInfo<AddressCase> &info) { return info.param.name; });

TEST(ReplacePlaceholdersTest, DriveFirstThenWindows) {
    EXPECT_EQ(ReplacePlaceholders("$DRV$\\A.EXE $WIN$\\B.TXT $DRV$", "/media/usb", ""),
              "/media/usb\\A.EXE \\B.TXT /media/usb");
    // Only the later replacement can touch what the earlier one produced.
    EXPECT_EQ(ReplacePlaceholders("$DRV$", "/mnt/$WIN$", "/sys"), "/mnt//sys");
    EXPECT_EQ(ReplacePlaceholders("$DR$WIN$V$", "/d", ""), "$DRV$");
}

TEST(DriveTextOfTest, DropsTrailingSlash) {
    EXPECT_EQ(DriveTextOf("/"), "");
    EXPECT_EQ(DriveTextOf("/media/usb/"), "/media/usb");
    EXPECT_EQ(DriveTextOf("/media/usb"), "/media/usb");
}

TEST(IsWebAddressTest, NeedsSchemeOfTwoOrMoreCharacters) {
    EXPECT_TRUE(IsWebAddress("HTTP://WWW.EXAMPLE.COM/"));
    EXPECT_TRUE(IsWebAddress("MAILTO:A@B.C"));
    EXPECT_TRUE(IsWebAddress("svn+ssh://h/x"));
    EXPECT_FALSE(IsWebAddress("C:\\SETUP.EXE"));
    EXPECT_FALSE(IsWebAddress("/media/usb\\A:B"));
    EXPECT_FALSE(IsWebAddress("DOCS\\README.TXT"));
    EXPECT_FALSE(IsWebAddress("1X:Y"));
}

class ResolveOpenTargetTest : public testing::Test {
  protected:
    void SetUp() override {
#ifdef _WIN32
        GTEST_SKIP() << "the Windows reader hands OPEN# targets to the shell as written";
#endif
        root_ = std::filesystem::temp_directory_path() /
                ("resolve-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "docs" / "Sub Folder");
        Touch(root_ / "docs" / "Manual.pdf");
        Touch(root_ / "docs" / "Sub Folder" / "read me.txt");
        Touch(root_ / "a.txt");
        Touch(root_ / "A.TXT");
    }
    void TearDown() override {
        std::filesystem::remove_all(root_);
    }
    static void Touch(const std::filesystem::path &file) {
        std::ofstream(file) << "x";
    }
    std::filesystem::path root_;
};

TEST_F(ResolveOpenTargetTest, MatchesEachComponentWithoutCase) {
    const std::string drive = DriveTextOf(root_);
    EXPECT_EQ(ResolveOpenTarget(ReplacePlaceholders("$DRV$\\DOCS\\MANUAL.PDF", drive, ""), "/"),
              (root_ / "docs" / "Manual.pdf").string());
    EXPECT_EQ(ResolveOpenTarget("DOCS\\SUB FOLDER\\READ ME.TXT", root_),
              (root_ / "docs" / "Sub Folder" / "read me.txt").string());
    EXPECT_EQ(ResolveOpenTarget("docs/manual.PDF", root_),
              (root_ / "docs" / "Manual.pdf").string());
}

TEST_F(ResolveOpenTargetTest, ExactNameWinsAndMissingPartsStayAsWritten) {
    EXPECT_EQ(ResolveOpenTarget("A.TXT", root_), (root_ / "A.TXT").string());
    EXPECT_EQ(ResolveOpenTarget("DOCS\\NOPE\\X.PDF", root_),
              (root_ / "docs" / "NOPE" / "X.PDF").string());
}

TEST_F(ResolveOpenTargetTest, WebAddressesAndEmptyTargetsStandAsTheyAre) {
    EXPECT_EQ(ResolveOpenTarget("HTTP://WWW.EXAMPLE.COM/A B", root_), "HTTP://WWW.EXAMPLE.COM/A B");
    EXPECT_EQ(ResolveOpenTarget("", root_), "");
}

} // namespace
} // namespace ebook::reader
