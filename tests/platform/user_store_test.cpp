#include "platform/user_store.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ebook::platform {
namespace {

namespace fs = std::filesystem;

TEST(UserStore, ValuesRoundTripAndKeysIgnoreLetterCase) {
    test::TempFolder temp;
    UserStore store("QUIRVO eBook", temp.path());
    const std::string key = "\xE6\x88\x91\xE7\x9A\x84\xE4\xB9\xA6 [2] =x; 978-7";
    const std::string page = "dir/page.htm#a=b\r\n[c] %41";
    ASSERT_TRUE(store.Write(key, "bookmark", page));
    ASSERT_TRUE(store.Write("Other", "bookmark", "x"));
    EXPECT_EQ(UserStore("QUIRVO eBook", temp.path()).Read(key, "BOOKMARK"), page);
    EXPECT_EQ(store.Read("OTHER", "bookmark"), "x");
    EXPECT_EQ(store.Read(key, "missing"), std::nullopt);
    EXPECT_EQ(store.file(), temp / "quirvo-ebook" / "QUIRVO%20eBook.ini");

    EXPECT_TRUE(store.EraseKey(key));
    EXPECT_EQ(store.Read(key, "bookmark"), std::nullopt);
    EXPECT_EQ(store.Read("Other", "bookmark"), "x");
    EXPECT_TRUE(store.EraseKey("never written"));
}

TEST(UserStore, NoKeyOrProductTextLeavesTheFolder) {
    test::TempFolder temp;
    const fs::path root = temp / "config";
    for (const char *text : {"../../evil", "/etc/passwd", "..", "a/../../b", ".hidden"}) {
        UserStore store(text, root);
        EXPECT_EQ(store.file().parent_path(), root / "quirvo-ebook") << text;
        ASSERT_TRUE(store.Write(text, "../value", "data")) << text;
        EXPECT_EQ(store.Read(text, "../value"), "data") << text;
    }
    for (const auto &entry : fs::recursive_directory_iterator(temp.path())) {
        EXPECT_EQ(entry.path().string().rfind((root / "quirvo-ebook").string(), 0) == 0 ||
                      entry.path() == root,
                  true)
            << entry.path();
    }
}

TEST(UserStore, LivesBelowTheUsersConfigFolder) {
    test::TempFolder temp;
    const char *old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
    EXPECT_EQ(UserStore("QUIRVO eBook").file().parent_path(), temp / "quirvo-ebook");
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(UserStore, UnwritableStoreReportsFalse) {
    UserStore store("QUIRVO eBook", "/proc/no-such-place");
    EXPECT_FALSE(store.Write("key", "bookmark", "x"));
    EXPECT_EQ(store.Read("key", "bookmark"), std::nullopt);
}

// Two eBooks closing at once each store their last page: neither write may
// undo the other's (each one reads, changes and rewrites the shared file).
TEST(UserStore, TwoWritersLoseNoValue) {
    test::TempFolder temp;
    constexpr int kWriters = 2;
    constexpr int kKeys = 150;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            UserStore store("QUIRVO eBook", temp.path());
            bool ok = true;
            for (int k = 0; k < kKeys; ++k)
                ok = store.Write("book" + std::to_string(w) + "-" + std::to_string(k), "bookmark",
                                 "page" + std::to_string(k)) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    UserStore store("QUIRVO eBook", temp.path());
    int missing = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int k = 0; k < kKeys; ++k)
            if (store.Read("book" + std::to_string(w) + "-" + std::to_string(k), "bookmark") !=
                "page" + std::to_string(k))
                ++missing;
    EXPECT_EQ(missing, 0);
}

} // namespace
} // namespace ebook::platform
