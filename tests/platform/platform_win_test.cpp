// The Windows forms of the platform notions, run under Wine in CI.
#include "platform/file_system.h"
#include "platform/own_program.h"
#include "platform/path.h"
#include "platform/folder_operation.h"
#include "platform/system_folders.h"
#include "platform/user_collation.h"
#include "platform/user_store.h"
#include "platform/wide_text.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace ebook::platform {
namespace {

namespace fs = std::filesystem;

TEST(WideText, RoundTripsUtf8AndReplacesBrokenBytes) {
    for (const char *text : {"", "plain", "电子书 ö", "\xF0\x9F\x93\x96 book"})
        EXPECT_EQ(Narrow(Widen(text)), text);
    EXPECT_EQ(Widen("\xE7\x94\xB5"), std::wstring(1, wchar_t(0x7535)));
    EXPECT_EQ(Narrow(Widen("a\xFF"
                           "b")),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Path, SplitsJoinsAndConvertsAsWindowsNamesGo) {
    struct Case {
        const wchar_t *path, *parent, *name, *root;
        bool absolute;
    };
    for (const Case &c : std::initializer_list<Case>{
             {L"C:\\books\\a.htm", L"C:\\books", L"a.htm", L"C:\\", true},
             {L"C:\\books\\", L"C:\\books", L"", L"C:\\", true},
             {L"C:\\a", L"C:\\", L"a", L"C:\\", true},
             {L"C:\\", L"C:\\", L"", L"C:\\", true},
             {L"C:a", L"C:", L"a", L"C:", false},
             {L"\\\\server\\share\\a\\b", L"\\\\server\\share\\a", L"b", L"\\\\server\\share\\",
              true},
             {L"\\a/b", L"\\a", L"b", L"\\", false},
             {L"a\\\\b", L"a", L"b", L"", false},
             {L"a", L"", L"a", L"", false},
             {L"", L"", L"", L"", false},
         }) {
        const Path path(c.path);
        EXPECT_EQ(path.parent_path().native(), c.parent) << path.u8string();
        EXPECT_EQ(path.filename().native(), c.name) << path.u8string();
        EXPECT_EQ(path.root_path().native(), c.root) << path.u8string();
        EXPECT_EQ(path.is_absolute(), c.absolute) << path.u8string();
    }
    EXPECT_EQ((Path(L"C:\\a") / "b" / "c.htm").native(), L"C:\\a\\b\\c.htm");
    EXPECT_EQ((Path(L"C:\\a\\") / "b").native(), L"C:\\a\\b");
    EXPECT_EQ((Path(L"C:\\a") / "").native(), L"C:\\a\\");
    EXPECT_EQ((Path(L"C:") / "b").native(), L"C:b");
    EXPECT_EQ((Path(L"C:\\a") / "D:\\b").native(), L"D:\\b");
    EXPECT_EQ((Path(L"C:\\a") / "\\b").native(), L"C:\\b");
    EXPECT_EQ((Path() / "b").native(), L"b");
    // Narrow texts are UTF-8 both ways.
    const Path book = Path(L"C:\\") / Utf8Path("电子书") / "页 1.htm";
    EXPECT_EQ(book.u8string(), "C:\\电子书\\页 1.htm");
    EXPECT_EQ(book.generic_u8string(), "C:/电子书/页 1.htm");
    EXPECT_EQ(Path(std::string("电子书")).native(), fs::u8path("电子书").native());
}

// The order of the system's own lists: numbers by value, an accented letter
// beside its plain one.
TEST(UserCollation, SortsAsTheSystemsLists) {
    const std::vector<std::string> ordered = {"a2.htm",     "a10.htm", "b-1.htm",  "eagle.htm",
                                              "éclair.htm", "egg.htm", "zebra.htm"};
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(CompareInUserLanguage(ordered[i], ordered[i + 1]), 0) << ordered[i];
        EXPECT_GT(CompareInUserLanguage(ordered[i + 1], ordered[i]), 0) << ordered[i];
    }
    EXPECT_EQ(CompareInUserLanguage("same.htm", "same.htm"), 0);
}

TEST(OwnProgram, NamesThisTestProgram) {
    const fs::path own = OwnProgramFile();
    EXPECT_EQ(own.filename().u8string(), "platform_tests.exe");
    EXPECT_TRUE(fs::exists(own));
    EXPECT_EQ(OwnProgramFolder(), own.parent_path());
}

TEST(FileSystem, ReplacesFilesWholeAndNamesFailures) {
    test::TempFolder temp;
    const fs::path file = temp / fs::u8path("页 one.htm");
    std::string reason;
    ASSERT_EQ(ReplaceFileContents(file, "first", reason), FileStatus::Ok);
    ASSERT_EQ(ReplaceFileContents(file, std::string("second\0x", 8), reason), FileStatus::Ok);
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(file, bytes, reason), FileStatus::Ok);
    EXPECT_EQ(bytes, std::string("second\0x", 8));
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);

    EXPECT_EQ(ReadWholeFile(temp / "missing", bytes, reason), FileStatus::CannotOpen);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReplaceFileContents(temp.path(), "x", reason), FileStatus::CannotWrite);
    EXPECT_EQ(ReplaceFileContents(temp / "no" / "folder", "x", reason), FileStatus::CannotCreate);
}

TEST(FileSystem, PrivateFoldersAreNeverTakenOver) {
    test::TempFolder temp;
    std::string reason;
    EXPECT_EQ(CreatePrivateFolder(temp / "TMP1-2", reason), FolderStatus::Created);
    EXPECT_EQ(CreatePrivateFolder(temp / "TMP1-2", reason), FolderStatus::Exists);
    EXPECT_EQ(CreatePrivateFolder(temp / "no" / "TMP", reason), FolderStatus::Failed);
    EXPECT_EQ(PathText(temp / fs::u8path("电子书")), (temp / fs::u8path("电子书")).u8string());
    // An existing folder is fine for CreateFolder; a file is not.
    EXPECT_TRUE(CreateFolder(temp / "TMP1-2", reason));
    EXPECT_TRUE(CreateFolder(temp / "made", reason));
    EXPECT_TRUE(fs::is_directory(temp / "made"));
    test::WriteFile(temp / "file", "x");
    EXPECT_FALSE(CreateFolder(temp / "file", reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(TempFilesFolder(reason)));
}

// Deeper than the 260 characters of the plain file calls, with read-only
// files and folders on the way: written and removed all the same.
TEST(FileSystem, LongNamesAndReadOnlyFilesAreWrittenAndRemoved) {
    test::TempFolder temp;
    const Path top = Path(temp.path()) / L"TMP1-1";
    Path folder = top;
    std::string reason;
    ASSERT_TRUE(CreateFolder(folder, reason)) << reason;
    for (int depth = 0; depth < 10; ++depth) {
        folder /= Utf8Path("章节 " + std::to_string(depth) + " with a rather long folder name");
        ASSERT_TRUE(CreateFolder(folder, reason)) << reason;
    }
    const Path file = folder / L"page.htm";
    ASSERT_GT(file.native().size(), 300u);
    NewFile out;
    ASSERT_EQ(out.Create(file, reason), WriteStatus::Ok) << reason;
    ASSERT_EQ(out.Write("long", reason), WriteStatus::Ok);
    ASSERT_EQ(out.Close(reason), WriteStatus::Ok);
    std::string bytes;
    ASSERT_EQ(ReadWholeFile(file, bytes, reason), FileStatus::Ok) << reason;
    EXPECT_EQ(bytes, "long");

    ASSERT_TRUE(SetFileAttributesW(ExtendedName(file).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(ExtendedName(folder).c_str(),
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
    test::WriteFile(temp / "TMP1-1" / "ro.txt", "x");
    ASSERT_TRUE(SetFileAttributesW((top / L"ro.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteFolder(top));
    EXPECT_EQ(GetFileAttributesW(ExtendedName(top).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(FileSystem, ExtendedNamesAreFullNames) {
    EXPECT_EQ(ExtendedName(Path(L"C:\\a\\..\\b/c.htm")), L"\\\\?\\C:\\b\\c.htm");
    EXPECT_EQ(ExtendedName(Path(L"\\\\server\\share\\a")), L"\\\\?\\UNC\\server\\share\\a");
    EXPECT_EQ(ExtendedName(Path(L"\\\\?\\C:\\x")), L"\\\\?\\C:\\x");
    EXPECT_EQ(ExtendedName(Path()), L"");
}

// A temporary folder named by its short name ("LONGFO~1") is given by its
// long one: the pages' addresses below it must be the ones the browser
// reports.
TEST(FileSystem, TempFolderIsGivenByItsLongName) {
    test::TempFolder temp;
    const Path longName = Path(temp.path()) / L"long folder name for temp";
    std::string reason;
    ASSERT_TRUE(CreateFolder(longName, reason));
    wchar_t shortName[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(longName.c_str(), shortName, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortName), longName.native());
    wchar_t saved[MAX_PATH] = {};
    const DWORD had = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
    SetEnvironmentVariableW(L"TMP", shortName);
    const Path given = TempFilesFolder(reason);
    SetEnvironmentVariableW(L"TMP", had ? saved : nullptr);
    EXPECT_EQ(given.native(), FullName(longName));
}

TEST(UserStore, IsTheRealRegistryKey) {
    const std::string root = "Software\\QuirvoPlatformTest";
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(root).c_str());
    UserStore store("QUIRVO eBook", root);
    EXPECT_EQ(store.Read("Book 电子书42", "bookmark"), std::nullopt);
    ASSERT_TRUE(store.Write("Book 电子书42", "bookmark", "http://ebook/页 1.htm"));
    EXPECT_EQ(store.Read("BOOK 电子书42", "BOOKMARK"), "http://ebook/页 1.htm");

    // The value is where other programs look for it.
    wchar_t data[256] = {};
    DWORD size = sizeof data;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, Widen(root + "\\QUIRVO eBook\\Book 电子书42").c_str(),
                           L"bookmark", RRF_RT_REG_SZ, nullptr, data, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(Narrow(data), "http://ebook/页 1.htm");

    EXPECT_TRUE(store.EraseKey("book 电子书42"));
    EXPECT_EQ(store.Read("Book 电子书42", "bookmark"), std::nullopt);
    EXPECT_TRUE(store.EraseKey("never written"));
    // Names the system would refuse are refused here, not half written.
    for (const char *bad : {"", "\\lead", "trail\\", "a\\\\b"}) {
        EXPECT_FALSE(store.Write(bad, "bookmark", "x")) << bad;
        EXPECT_EQ(store.Read(bad, "bookmark"), std::nullopt) << bad;
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(root).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, Widen(root).c_str());
}

TEST(Shell, WindowsFolderAndDrives) {
    const fs::path windows = SystemFolder();
    ASSERT_FALSE(windows.empty());
    EXPECT_TRUE(fs::is_directory(windows));
    EXPECT_EQ(WindowsDriveLetter(), char(windows.wstring()[0]));
    EXPECT_EQ(VolumeRootOf("C:\\books\\a.exe"), fs::path("C:\\"));
}

TEST(Shell, DeleteFolderRemovesEverythingAndOnlyFolders) {
    test::TempFolder temp;
    const fs::path folder = temp / fs::u8path("TMP1-1");
    test::WriteFile(folder / fs::u8path("页") / "a.htm", "x");
    test::WriteFile(temp / "file", "x");
    EXPECT_FALSE(DeleteFolder(temp / "file"));
    EXPECT_TRUE(fs::exists(temp / "file"));
    EXPECT_TRUE(DeleteFolder(folder));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(DeleteFolder(folder));
}

TEST(Shell, FolderOperationsOfTheShell) {
    test::TempFolder temp;
    test::WriteFile(temp / "src" / fs::u8path("页.htm"), "x");
    EXPECT_TRUE(ShellFileOperation("copy", temp / "src", temp / "copy", false, true, false, true));
    EXPECT_EQ(test::ReadFile(temp / "copy" / fs::u8path("页.htm")), "x");
    EXPECT_TRUE(ShellFileOperation("RENAME", temp / "copy", "renamed", false, true, false, true));
    EXPECT_TRUE(fs::exists(temp / "renamed" / fs::u8path("页.htm")));
    EXPECT_FALSE(fs::exists(temp / "copy"));
    EXPECT_TRUE(
        ShellFileOperation("MOVE", temp / "renamed", temp / "src", false, true, false, true));
    EXPECT_TRUE(fs::exists(temp / "src" / "renamed" / fs::u8path("页.htm")));
    EXPECT_FALSE(
        ShellFileOperation("COPY", temp / "missing", temp / "x", false, true, false, true));
    EXPECT_FALSE(ShellFileOperation("ERASE", temp / "src", temp / "x", false, true, false, true));
}

} // namespace
} // namespace ebook::platform
