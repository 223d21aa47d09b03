/*
 * Tests FileListModel and its free helpers. ChooseProjectFolder scans a folder into a tree of
 * TreeNodes and writes the file count, total size and project folder into a ProjectRecord. The
 * tests then drive tri-state checking, the ordered CheckedFiles list, column sorting, choosing the
 * home page and saving to and loading from a stream. They also cover how scanning copes with
 * unreadable folders, symbolic links, loops and a progress callback that cancels. The pure helpers
 * SizeText, RelativePagePath, SplitPath and TypeText are checked case by case.
 */
#include "compiler/core/file_list_model.h"

#include "compiler/core/project_record.h"
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ebook::compiler {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Child returns the first direct child whose Name matches and does not search deeper. It gives
// nullptr when there is no match, and the callers dereference it unchecked.
TreeNode *Child(TreeNode *n, const std::string &name) {
    for (auto &c : n->children)
        if (c->data.Name == name)
            return c.get();
    return nullptr;
}

// Names keeps the list's own order, so comparing the result checks the sort order as well as the
// membership.
std::vector<std::string> Names(const NodeList &list) {
    std::vector<std::string> names;
    for (const auto &n : list)
        names.push_back(n->data.Name);
    return names;
}

class FileListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sizes add up to 0 + 1024 + 1025 + 2048 + 1 = 4098 bytes, which gives "4 KB" in
        // total. The folder .hidden is left out, but the file .dotfile is kept, so five files are
        // counted.
        test::WriteSite(dir.path(), {{"index.htm", ""},
                                     {"a/k1.txt", Bytes(1024, 'x')},
                                     {"a/k2.txt", Bytes(1025, 'x')},
                                     {"a/b/two.bin", Bytes(2048, 'x')},
                                     {".hidden/x.htm", "skipped"},
                                     {".dotfile", "1"}});
        // The path is given with a trailing "/", yet vproject_dir is expected to match dir.path()
        // exactly.
        ASSERT_TRUE(files.ChooseProjectFolder(record, dir.path().string() + "/"));
        root = files.tree().roots().front().get();
    }
    TempFolder dir;
    ProjectRecord record;
    FileListModel files;
    TreeNode *root = nullptr;
};

TEST_F(FileListTest, ScanFillsTreeTotalsAndChecksEverything) {
    // Paths in the generic form, "/"-separated on Windows too.
    EXPECT_EQ(record.vproject_dir, dir.path().generic_u8string());
    EXPECT_EQ(record.ltotalfiles, "5");
    EXPECT_EQ(record.Ltotalsize, "4 KB");
    ASSERT_EQ(files.tree().roots().size(), 1u);
    EXPECT_EQ(root->data.Name, dir.path().generic_u8string());
    EXPECT_TRUE(root->expanded);
    EXPECT_TRUE(files.enabled());
    // Folders come first, then files. Within each group, names sort ascending, which is why
    // ".dotfile" comes before "index.htm".
    EXPECT_EQ(Names(root->children), (std::vector<std::string>{"a", ".dotfile", "index.htm"}));
    TreeNode *a = Child(root, "a");
    EXPECT_EQ(Names(a->children), (std::vector<std::string>{"b", "k1.txt", "k2.txt"}));
    EXPECT_EQ(Child(a, "k1.txt")->data.SizeText, "1 KB");
    EXPECT_EQ(Child(a, "k2.txt")->data.SizeText, "1 KB");
    EXPECT_EQ(Child(Child(a, "b"), "two.bin")->data.SizeText, "2 KB");
    // index.htm is empty but still shows "1 KB", because a single file's size never drops below
    // one KB.
    EXPECT_EQ(Child(root, "index.htm")->data.SizeText, "1 KB");
    EXPECT_EQ(Child(root, "index.htm")->data.TypeText, ".htm");
    EXPECT_EQ(Child(a, "k1.txt")->data.FullPath, (dir / "a/k1.txt").generic_u8string());
    EXPECT_TRUE(a->IsFolder());
    files.tree().ForEach([](TreeNode &n) {
        EXPECT_EQ(n.checkState, CheckState::Checked);
        EXPECT_EQ(n.checkType, CheckType::TriStateCheckBox);
    });
}

TEST(FileList, EmptyFolderGivesOnlyTheRoot) {
    TempFolder dir;
    ProjectRecord record;
    FileListModel files;
    files.ChooseProjectFolder(record, dir.path().string());
    // Only the root node is left, and the total shows "0 KB" even though SizeText(0) gives "1 KB",
    // so the total follows its own rule.
    EXPECT_EQ(files.tree().Count(), 1u);
    EXPECT_EQ(record.ltotalfiles, "0");
    EXPECT_EQ(record.Ltotalsize, "0 KB");
}

TEST(FileList, NamesWithBlanksStayDistinctFiles) {
    TempFolder dir;
    test::WriteSite(dir.path(), {{"a.htm", "1"}, {"a.htm ", "2"}, {" b/c.htm", "3"}});
    ProjectRecord record;
    FileListModel files;
    files.ChooseProjectFolder(record, dir.path().string());
    std::vector<std::string> compiled;
    for (const TreeNode *n : files.CheckedFiles())
        compiled.push_back(test::ReadFile(n->data.FullPath));
    // The folder " b" sorts first, and "a.htm" and "a.htm " stay separate files. Each path is read
    // back, which proves the blanks were kept.
    EXPECT_EQ(compiled, (std::vector<std::string>{"3", "1", "2"}));
    // SplitPath drops the empty segments produced by a leading "/", a doubled "/" or a trailing
    // "/".
    EXPECT_EQ(SplitPath("/x//y/"), (std::vector<std::string>{"x", "y"}));
}

TEST(FileList, SizeTexts) {
    // Sizes round down to whole KB, with a minimum of 1. For example, 1500 gives 1 KB and 11263
    // gives 10 KB.
    const std::pair<std::uint64_t, const char *> cases[] = {
        {0, "1 KB"},    {1024, "1 KB"}, {1025, "1 KB"},
        {1500, "1 KB"}, {2048, "2 KB"}, {10 * 1024 + 1023, "10 KB"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(SizeText(bytes), text) << bytes;
}

TEST(FileList, RelativePagePathRemovesOnlyTheLeadingFolder) {
    // The folder is removed only when it is followed by a separator, so "/bookshelf" keeps its
    // full path. A path outside the folder comes back unchanged.
    const struct {
        const char *full, *dir, *expected;
    } cases[] = {
        {"/book/img/a.gif", "/book", "img/a.gif"},
        {"/book/sub/book/x.htm", "/book", "sub/book/x.htm"},
        {"/book/x.htm", "/book/", "x.htm"},
        {"/x.htm", "/", "x.htm"},
        {"/elsewhere/x.htm", "/book", "/elsewhere/x.htm"},
        {"/bookshelf/x.htm", "/book", "/bookshelf/x.htm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RelativePagePath(c.full, c.dir), c.expected) << c.full;
}

TEST_F(FileListTest, TriStateFollowsTheChildren) {
    TreeNode *a = Child(root, "a");
    TreeNode *b = Child(a, "b");
    files.SetChecked(Child(b, "two.bin"), false);
    // b's only child is now unchecked, so b becomes Unchecked. a and root still have checked
    // files, so both become Mixed.
    EXPECT_EQ(b->checkState, CheckState::Unchecked); // its only child
    EXPECT_EQ(a->checkState, CheckState::Mixed);
    EXPECT_EQ(root->checkState, CheckState::Mixed);
    files.UncheckAll();
    files.tree().ForEach([](TreeNode &n) { EXPECT_EQ(n.checkState, CheckState::Unchecked); });
    Child(a, "k1.txt")->selected = true;
    // CheckSelected checks only k1.txt, so a ends up Mixed.
    files.CheckSelected();
    EXPECT_EQ(a->checkState, CheckState::Mixed);
    files.CheckAll();
    files.tree().ForEach([](TreeNode &n) { EXPECT_EQ(n.checkState, CheckState::Checked); });
}

TEST_F(FileListTest, CompiledFilesAreCheckedExistingFilesOnly) {
    files.SetChecked(Child(root, "index.htm"), false);
    // k2.txt stays checked in the tree but is deleted from disk, so CheckedFiles must skip it.
    std::filesystem::remove(dir / "a/k2.txt");
    std::vector<std::string> compiled;
    for (const TreeNode *n : files.CheckedFiles())
        compiled.push_back(RelativePagePath(n->data.FullPath, record.vproject_dir));
    // Files are listed in tree order, depth first with folders first, which puts a's subfolder b
    // ahead of a's files.
    EXPECT_EQ(compiled, (std::vector<std::string>{"a/b/two.bin", "a/k1.txt", ".dotfile"}));
}

std::unique_ptr<TreeNode> FileNode(const std::string &name, const std::string &size) {
    auto n = std::make_unique<TreeNode>();
    // FileNode sets FileIndex, TypeText and SizeText. FolderNode sets none of them.
    n->data.FileIndex = 1;
    n->data.Name = name;
    n->data.FullPath = "/r/" + name;
    n->data.TypeText = TypeText(name);
    n->data.SizeText = size;
    return n;
}

std::unique_ptr<TreeNode> FolderNode(const std::string &path) {
    auto n = std::make_unique<TreeNode>();
    n->data.Name = path.substr(path.rfind('/') + 1);
    n->data.FullPath = path;
    return n;
}

// The three columns are name, type and size.
TEST(FileList, SortsEveryColumnInBothDirections) {
    FileListModel files;
    files.tree().Append(nullptr, FileNode("b.txt", "9 KB"));
    files.tree().Append(nullptr, FolderNode("/r/Zed"));
    files.tree().Append(nullptr, FileNode("A.htm", "10 KB"));
    files.tree().Append(nullptr, FolderNode("/r/alpha"));
    files.tree().Append(nullptr, FileNode("c.gif", ""));
    const struct {
        int column;
        SortDirection direction;
        std::vector<std::string> order;
    } cases[] = {
        {0, SortDirection::Ascending, {"alpha", "Zed", "A.htm", "b.txt", "c.gif"}},
        {0, SortDirection::Descending, {"c.gif", "b.txt", "A.htm", "Zed", "alpha"}},
        {1, SortDirection::Ascending, {"alpha", "Zed", "c.gif", "A.htm", "b.txt"}},
        {2, SortDirection::Ascending, {"alpha", "Zed", "c.gif", "b.txt", "A.htm"}},
        {2, SortDirection::Descending, {"A.htm", "b.txt", "c.gif", "Zed", "alpha"}},
    };
    for (const auto &c : cases) {
        files.SortBy(c.column, c.direction);
        EXPECT_EQ(Names(files.tree().roots()), c.order) << c.column;
    }
}

TEST(FileList, HeaderClicksFlipTheDirection) {
    FileListModel files;
    files.tree().Append(nullptr, FileNode("a.txt", "1 KB"));
    files.tree().Append(nullptr, FileNode("b.txt", "2 KB"));
    // After a scan the list is in ascending order by name, so the first click on column 0 flips it
    // to descending.
    files.ToggleSort(0); // first click after a scan: descending
    EXPECT_EQ(Names(files.tree().roots()), (std::vector<std::string>{"b.txt", "a.txt"}));
    files.ToggleSort(0);
    EXPECT_EQ(Names(files.tree().roots()), (std::vector<std::string>{"a.txt", "b.txt"}));
    // Clicking a different column is expected to sort that column descending. b.txt, at 2 KB,
    // comes first.
    files.ToggleSort(2);
    EXPECT_EQ(files.sortDirection(), SortDirection::Descending);
    EXPECT_EQ(Names(files.tree().roots()), (std::vector<std::string>{"b.txt", "a.txt"}));
}

TEST_F(FileListTest, HomePageIsTheFirstSelectedNode) {
    // With nothing selected, the call returns false.
    EXPECT_FALSE(files.SetHomePageToSelected(record));
    TreeNode *k1 = Child(Child(root, "a"), "k1.txt");
    k1->selected = true;
    Child(root, "index.htm")->selected = true;
    // The first selected node in tree order wins. k1.txt sits under folder "a", which comes before
    // index.htm, and it is stored relative to the project folder.
    ASSERT_TRUE(files.SetHomePageToSelected(record));
    EXPECT_EQ(record.vproject_homefile, "a/k1.txt");
    EXPECT_TRUE(FileListModel::IsHomePage(*k1, record));
    EXPECT_FALSE(FileListModel::IsHomePage(*Child(root, "index.htm"), record));
    // Rescanning the same folder clears the home file.
    files.ChooseProjectFolder(record, record.vproject_dir);
    EXPECT_EQ(record.vproject_homefile, "");
}

TEST_F(FileListTest, StreamRoundTripKeepsRecordsAndStates) {
    TreeNode *a = Child(root, "a");
    files.SetChecked(Child(a, "k2.txt"), false);
    a->selected = true;
    FileListModel loaded;
    loaded.LoadFromStream(files.SaveToStream());
    const auto before = files.tree().AllNodes();
    const auto after = loaded.tree().AllNodes();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i]->data.Name, before[i]->data.Name);
        EXPECT_EQ(after[i]->data.FullPath, before[i]->data.FullPath);
        EXPECT_EQ(after[i]->data.TypeText, before[i]->data.TypeText);
        EXPECT_EQ(after[i]->data.SizeText, before[i]->data.SizeText);
        EXPECT_EQ(after[i]->checkState, before[i]->checkState);
        EXPECT_EQ(after[i]->expanded, before[i]->expanded);
        EXPECT_EQ(after[i]->selected, before[i]->selected);
        // Every field and state survives the round trip except FileIndex, which reloads as 0.
        EXPECT_EQ(after[i]->data.FileIndex, 0);
    }
    // Saving the loaded model gives the same stream byte for byte.
    EXPECT_EQ(loaded.SaveToStream(), files.SaveToStream());
}

TEST(FileList, UnreadableFoldersAreListedAndTheScanGoesOn) {
    TempFolder dir;
    test::WriteSite(dir.path(), {{"a/locked/secret.htm", "1"},
                                 {"a/open.htm", "2"},
                                 {"b/later.htm", "3"},
                                 {"index.htm", "4"}});
    // With no permissions, the scan cannot list this folder. It is restored before the checks so
    // the temporary folder can still be removed.
    fs::permissions(dir / "a" / "locked", fs::perms::none);
    ProjectRecord record;
    FileListModel files;
    {
        // The scan runs only inside asUser's scope.
        test::HonourFilePermissions asUser;
        EXPECT_TRUE(files.ChooseProjectFolder(record, dir.path().string()));
    }
    fs::permissions(dir / "a" / "locked", fs::perms::owner_all);
    // The three files counted are open.htm, later.htm and index.htm. secret.htm, inside the locked
    // folder, is missing.
    EXPECT_EQ(record.ltotalfiles, "3") << "the folders after the locked one are scanned too";
    ASSERT_EQ(files.unreadableFolders().size(), 1u);
    EXPECT_EQ(files.unreadableFolders()[0].path, (dir / "a" / "locked").string());
    EXPECT_EQ(files.unreadableFolders()[0].reason, "Permission denied");
    files.Clear();
    EXPECT_TRUE(files.unreadableFolders().empty());
}

// Relative paths of a scan's files, sorted.
std::vector<std::string> ScannedFiles(const fs::path &root) {
    // The results are sorted so that the comparison does not depend on the order the scan visits
    // folders.
    const ScanResult scan = ScanFolder(root);
    std::vector<std::string> files;
    for (const std::string &f : scan.files)
        files.push_back(RelativePagePath(f, root.string()));
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FileList, LinkedFoldersAreScannedAndLoopsEnd) {
    TempFolder dir;
    const fs::path site = dir / "site";
    test::WriteSite(site, {{"static/fonts/a.woff", "1"}, {"a/page.htm", "2"}, {"b/x.htm", "3"}});
    test::WriteSite(dir / "outside", {{"f.woff", "4"}});
    // Every link that is not followed points at a folder already on its own path: up, self, root,
    // a/tob/toa and b/toa/tob. A link into another part of the site, or one leading outside, is
    // followed, and its files are listed under the link's path. The hidden link and the dangling
    // link add nothing.
    fs::create_symlink("../static/fonts", site / "a" / "fonts"); // inside the site
    fs::create_symlink(dir / "outside", site / "b" / "fonts");   // leading out
    fs::create_symlink("..", site / "a" / "up");                 // back to a parent
    fs::create_symlink(".", site / "b" / "self");                // back to itself
    fs::create_symlink("../b", site / "a" / "tob");              // a and b link each other
    fs::create_symlink("../a", site / "b" / "toa");
    fs::create_symlink(site, site / "static" / "root"); // the root, by its full path
    fs::create_symlink("static", site / ".hidden");     // hidden names stay out
    fs::create_symlink("nowhere", site / "dangling");
    EXPECT_EQ(ScannedFiles(site), (std::vector<std::string>{
                                      "a/fonts/a.woff",
                                      "a/page.htm",
                                      "a/tob/fonts/f.woff",
                                      "a/tob/x.htm",
                                      "b/fonts/f.woff",
                                      "b/toa/fonts/a.woff",
                                      "b/toa/page.htm",
                                      "b/x.htm",
                                      "static/fonts/a.woff",
                                  }));
}

TEST(FileList, ALinkedRootIsScanned) {
    TempFolder dir;
    test::WriteSite(dir / "real", {{"index.htm", "1"}, {"sub/p.htm", "2"}});
    fs::create_symlink(dir / "real", dir / "alias");
    // The root is reached through a link, and paths are made relative to the link rather than to
    // the real folder.
    EXPECT_EQ(ScannedFiles(dir / "alias"), (std::vector<std::string>{"index.htm", "sub/p.htm"}));
}

TEST(FileList, ProgressCanCancelAScan) {
    TempFolder dir;
    test::WriteSite(dir.path(), {{"1.htm", "1"}, {"2.htm", "2"}, {"3.htm", "3"}});
    ProjectRecord record;
    FileListModel files;
    std::size_t calls = 0;
    // The first call returns true and the second returns false. The scan stops after one file, and
    // ChooseProjectFolder returns false.
    EXPECT_FALSE(files.ChooseProjectFolder(record, dir.path().string(),
                                           [&](std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(record.ltotalfiles, "1");
}

} // namespace
} // namespace ebook::compiler
