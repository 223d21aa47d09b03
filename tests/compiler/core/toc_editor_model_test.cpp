/*
 * Tests TocEditorModel, the tree editor for an eBook's table of contents, and ExtractTitle, which
 * turns a page's title into an entry label. The fixture scans a small site with FileListModel so
 * the Add and Drop commands can take files from its tree. Other tests build an outline directly
 * with AddNewEntry and tree().Append. Outline flattens a tree into one line per node, so each
 * expected shape is a plain string. Also covered are keyboard moves, entry drag and drop,
 * conversion to the two-level TocTree, and the editor's own save stream.
 */
#include "compiler/core/toc_editor_model.h"

#include "compiler/core/file_list_model.h"
#include "compiler/core/project_record.h"
#include "container/errors.h"
#include "tests/support/fixtures.h"
#include "treeview/toc_stream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ebook::compiler {
namespace {

using test::TempFolder;

std::string Outline(const Tree &tree) {
    std::string out;
    tree.ForEach([&](TreeNode &n) {
        // Two spaces per level; top entries have level 0, since the expected strings never indent
        // them.
        out += std::string(static_cast<std::size_t>(n.Level()) * 2, ' ') + n.data.Name;
        if (!n.data.FullPath.empty())
            out += "=" + n.data.FullPath;
        out += "\n";
    });
    return out;
}

TEST(ExtractTitle, FindsTheTitleText) {
    TempFolder dir;
    // The expected labels set these rules. Whitespace around a title and tag case don't matter,
    // and line breaks inside a title become CRLF. An unclosed title or a non-page file falls back
    // to the given name. Declared charsets, undeclared multibyte text and UTF-16 with a byte-order
    // mark are all decoded. Character references are replaced in .htm pages but not in notes.txt.
    const struct {
        const char *name;
        Bytes content;
        const char *label;
    } cases[] = {
        {"upper.htm", "<HTML><TITLE>  Mein Titel \t</TITLE>", "Mein Titel"},
        {"lines.htm", "<title>\nfirst\nsecond\n</title>", "first\r\nsecond"},
        {"notitle.htm", "<title>never closed", "notitle.htm"},
        {"noopen.htm", "0123456789</title>", "6789"},
        {"chinese.htm", "<title>第一章</title>", "第一章"},
        {"image.gif", Bytes("GIF89a\x00\x01\xFF", 9), "image.gif"},
        {"gbk-declared.htm", "<meta charset=\"gb2312\"><title>\xB5\xDA\xD2\xBB\xD5\xC2</title>",
         "第一章"},
        {"gbk-undeclared.htm", "<title>\xB5\xDA\xD2\xBB\xD5\xC2 \xB5\xDA\xB6\xFE\xD5\xC2</title>",
         "第一章 第二章"},
        {"latin1.htm", "<meta charset=\"iso-8859-1\"><title>Caf\xE9</title>", "Café"},
        {"references.htm", "<title> std::vector&lt;T&gt; &amp;&#20013;&#x4E2D;</title>",
         "std::vector<T> &中中"},
        {"utf16.htm", Bytes("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0O\0K\0<\0/\0t\0i\0t\0l\0e\0>\0", 36),
         "OK"},
        {"notes.txt", "<title>a &lt; b</title>", "a &lt; b"},
    };
    for (const auto &c : cases) {
        test::WriteFile(dir / c.name, c.content);
        EXPECT_EQ(ExtractTitle(dir / c.name, c.name), c.label) << c.name;
    }
    // A missing file does not fall back to the name. It throws FileError of kind CannotOpen, whose
    // message names the file.
    try {
        ExtractTitle(dir / "missing.htm", "x");
        FAIL() << "read a missing file";
    } catch (const FileError &e) {
        EXPECT_EQ(e.kind(), ErrorKind::CannotOpen);
        EXPECT_NE(std::string(e.what()).find("missing.htm"), std::string::npos);
    }
}

// The site has one page in a sub-folder with an upper-case extension, and that page still counts
// as HTML. FileNode finds a file-list node by its path relative to the project folder. Entry finds
// a TOC entry by its label.
class TocEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteSite(dir.path(), {{"index.htm", "<title>Home</title>"},
                                     {"ch/one.HTML", "<title>One</title>"},
                                     {"ch/two.htm", "<title>Two</title>"},
                                     {"pic.gif", "GIF"}});
        files.ChooseProjectFolder(record, dir.path().string());
    }
    TreeNode *FileNode(const std::string &relative) {
        for (TreeNode *n : files.tree().AllNodes())
            if (RelativePagePath(n->data.FullPath, record.vproject_dir) == relative)
                return n;
        return nullptr;
    }
    TreeNode *Entry(const std::string &label) {
        for (TreeNode *n : toc.tree().AllNodes())
            if (n->data.Name == label)
                return n;
        return nullptr;
    }
    // Declared first, so the temporary folder is destroyed after the models built from its files.
    TempFolder dir;
    ProjectRecord record;
    FileListModel files;
    TocEditorModel toc;
};

// With two.htm unchecked, AddHtmlFiles takes the two checked pages and AddAllFiles the three
// checked files. Each command appends after existing entries, returns its count and follows
// file-list order, sub-folder first. AddSelectedFiles skips selected but unchecked files. An empty
// file list gives nullopt rather than 0.
TEST_F(TocEditorTest, AddCommandsTakeCheckedFilesWithTitles) {
    files.SetChecked(FileNode("ch/two.htm"), false);
    EXPECT_EQ(toc.AddHtmlFiles(files, record.vproject_dir), 2);
    EXPECT_EQ(Outline(toc.tree()), "One=ch/one.HTML\nHome=index.htm\n");
    EXPECT_EQ(toc.AddAllFiles(files, record.vproject_dir), 3);
    EXPECT_EQ(
        Outline(toc.tree()),
        "One=ch/one.HTML\nHome=index.htm\nOne=ch/one.HTML\nHome=index.htm\npic.gif=pic.gif\n");
    FileNode("pic.gif")->selected = true;
    FileNode("ch/two.htm")->selected = true; // unchecked: skipped
    EXPECT_EQ(toc.AddSelectedFiles(files, record.vproject_dir), 1);
    EXPECT_EQ(FoundHtmlFilesMessage(0), "找到 0 个HTML文件");
    EXPECT_EQ(FoundFilesMessage(3), "找到 3 个文件");
    EXPECT_EQ(toc.AddHtmlFiles(FileListModel{}, ""), std::nullopt);
}

// Naming a home page moves that file to the front. The rest keep file-list order.
TEST_F(TocEditorTest, AddingAllPutsTheHomePageFirst) {
    EXPECT_EQ(toc.AddHtmlFiles(files, record.vproject_dir, {}, "index.htm"), 3);
    EXPECT_EQ(Outline(toc.tree()), "Home=index.htm\nOne=ch/one.HTML\nTwo=ch/two.htm\n");
    toc.RemoveAll();
    EXPECT_EQ(toc.AddAllFiles(files, record.vproject_dir, {}, "ch/two.htm"), 4);
    EXPECT_EQ(Outline(toc.tree()),
              "Two=ch/two.htm\nOne=ch/one.HTML\nHome=index.htm\npic.gif=pic.gif\n");
}

// index.htm is removed after the scan, so reading its title throws. The two pages listed before it
// stay in the tree.
TEST_F(TocEditorTest, AnUnreadableFileEndsTheCommandKeepingEarlierEntries) {
    std::filesystem::remove(dir / "index.htm");
    EXPECT_THROW(toc.AddHtmlFiles(files, record.vproject_dir), FileError);
    EXPECT_EQ(Outline(toc.tree()), "One=ch/one.HTML\nTwo=ch/two.htm\n");
}

// New entries get the default label. The single-entry setters and SelectedEntryTexts act only when
// exactly one entry is selected; with two they return false or nullopt.
TEST_F(TocEditorTest, NewRemoveAndSingleSelectionEdits) {
    TreeNode *a = toc.AddNewEntry();
    TreeNode *b = toc.AddNewEntry();
    EXPECT_EQ(Outline(toc.tree()), "新建\n新建\n");
    a->selected = true;
    EXPECT_TRUE(toc.SetSelectedLabel("Intro"));
    EXPECT_TRUE(toc.SetSelectedPath("intro.htm"));
    EXPECT_EQ(toc.SelectedEntryTexts(),
              std::make_pair(std::string("Intro"), std::string("intro.htm")));
    b->selected = true;
    EXPECT_EQ(toc.SelectedEntryTexts(), std::nullopt);
    EXPECT_FALSE(toc.SetSelectedLabel("both"));
    b->selected = false;
    toc.RemoveSelected();
    EXPECT_EQ(Outline(toc.tree()), "新建\n");
    toc.RemoveAll();
    EXPECT_TRUE(toc.tree().empty());
}

// A: [A1, A2], B
void BuildOutline(TocEditorModel &toc) {
    // A1 and A2 go in through tree().Append because AddNewEntry here yields top-level entries.
    TreeNode *a = toc.AddNewEntry();
    a->data.Name = "A";
    TreeNode *b = toc.AddNewEntry();
    b->data.Name = "B";
    for (const char *name : {"A1", "A2"}) {
        auto child = std::make_unique<TreeNode>();
        child->data.Name = name;
        toc.tree().Append(a, std::move(child));
    }
}

// A and its child A2 are both selected. Removing A takes its whole branch, unselected A1 included,
// and A2 is not removed a second time.
TEST_F(TocEditorTest, RemovingASelectedEntryTakesItsSelectedChildrenAlong) {
    BuildOutline(toc);
    Entry("A")->selected = true;
    Entry("A2")->selected = true;
    toc.RemoveSelected();
    EXPECT_EQ(Outline(toc.tree()), "B\n");
}

// A drop on A1, a child entry, appends the selected files under A after its children. A null
// target appends them at the top level.
TEST_F(TocEditorTest, FilesDroppedOnAChildEntryJoinItsParent) {
    BuildOutline(toc);
    for (const char *f : {"index.htm", "pic.gif", "ch/two.htm"})
        FileNode(f)->selected = true;
    toc.DropFiles(files, Entry("A1"), record.vproject_dir);
    // In the file list's order: folders first.
    EXPECT_EQ(Outline(toc.tree()),
              "A\n  A1\n  A2\n  Two=ch/two.htm\n  Home=index.htm\n  pic.gif=pic.gif\nB\n");
    toc.RemoveAll();
    BuildOutline(toc);
    toc.DropFiles(files, nullptr, record.vproject_dir);
    EXPECT_EQ(Outline(toc.tree()),
              "A\n  A1\n  A2\nB\nTwo=ch/two.htm\nHome=index.htm\npic.gif=pic.gif\n");
}

// Each row builds a fresh outline, selects the dragged entry and drops it. A copy leaves the
// original in place. A child drop onto a second-level entry becomes an insert before it, keeping
// two levels. Dropping a branch into its own child, or with AttachMode::None, changes nothing.
TEST(TocEditorDrop, EntriesMoveOrCopyByAttachMode) {
    const struct {
        const char *name;
        const char *dragged;
        const char *target;
        AttachMode mode;
        DropEffect effect;
        const char *outline;
    } cases[] = {
        {"copy_as_child", "B", "A", AttachMode::AddChildLast, DropEffect::Copy,
         "A\n  A1\n  A2\n  B\nB\n"},
        {"move_as_child", "B", "A", AttachMode::AddChildLast, DropEffect::Move,
         "A\n  A1\n  A2\n  B\n"},
        {"move_before", "B", "A", AttachMode::InsertBefore, DropEffect::Move, "B\nA\n  A1\n  A2\n"},
        {"move_after", "A1", "B", AttachMode::InsertAfter, DropEffect::Move, "A\n  A2\nB\nA1\n"},
        {"child_of_child_becomes_before", "B", "A2", AttachMode::AddChildLast, DropEffect::Move,
         "A\n  A1\n  B\n  A2\n"},
        {"branch_not_into_itself", "A", "A1", AttachMode::InsertAfter, DropEffect::Move,
         "A\n  A1\n  A2\nB\n"},
        {"nowhere", "B", "A", AttachMode::None, DropEffect::Move, "A\n  A1\n  A2\nB\n"},
    };
    for (const auto &c : cases) {
        TocEditorModel toc;
        BuildOutline(toc);
        TreeNode *dragged = nullptr, *target = nullptr;
        toc.tree().ForEach([&](TreeNode &n) {
            if (n.data.Name == c.dragged)
                dragged = &n;
            if (n.data.Name == c.target)
                target = &n;
        });
        dragged->selected = true;
        toc.DropEntries(target, c.mode, c.effect);
        EXPECT_EQ(Outline(toc.tree()), c.outline) << c.name;
    }
    // Of the three flag pairs shown, only (true, false) gives Copy.
    EXPECT_EQ(DropEffectFor(true, false), DropEffect::Copy);
    EXPECT_EQ(DropEffectFor(true, true), DropEffect::Move);
    EXPECT_EQ(DropEffectFor(false, false), DropEffect::Move);
}

// A third-level entry is lifted to level 1, right after its former parent A1, with no children.
// Its text keeps all 300 characters. The packed data cuts caption and page to 255 characters each,
// and each packed record is 512 bytes.
TEST(TocEditorConvert, ThreeLevelsBecomeTwoWithCutData) {
    TocEditorModel toc;
    BuildOutline(toc);
    TreeNode *a1 = toc.tree().roots()[0]->children[0].get();
    auto deep = std::make_unique<TreeNode>();
    deep->data.Name = std::string(300, 'L');
    deep->data.FullPath = "deep/page.htm";
    toc.tree().Append(a1, std::move(deep));
    a1->data.FullPath = std::string(256, 'p');

    const TocTree tree = toc.ConvertTocEditor();
    ASSERT_EQ(tree.roots.size(), 2u);
    const auto &a = tree.roots[0];
    ASSERT_EQ(a.children.size(), 3u);
    EXPECT_EQ(a.children[0].text, "A1");
    EXPECT_EQ(a.children[1].text, std::string(300, 'L'));
    EXPECT_EQ(a.children[2].text, "A2");
    EXPECT_TRUE(a.children[1].children.empty());
    EXPECT_EQ(a.children[1].level, 1);
    const TocNodeData deepData = TocNodeData::Unpack(*a.children[1].data);
    EXPECT_EQ(deepData.caption, std::string(255, 'L'));
    EXPECT_EQ(deepData.page, "deep/page.htm");
    EXPECT_EQ(TocNodeData::Unpack(*a.children[0].data).page, std::string(255, 'p'));
    EXPECT_EQ(a.children[0].data->size(), 512u);

    // The stream form reads back through LoadTocStream with the same shape.
    const TocTree reread = LoadTocStream(toc.ConvertTocEditorStream());
    ASSERT_EQ(reread.roots.size(), 2u);
    EXPECT_EQ(reread.roots[0].children.size(), 3u);
}

// The editor's stream keeps labels, pages, nesting and expanded flags. Saving the loaded copy
// gives identical bytes.
TEST(TocEditorStream, RoundTripKeepsLabelsPagesAndShape) {
    TocEditorModel toc;
    BuildOutline(toc);
    toc.tree().roots()[0]->data.FullPath = "a.htm";
    toc.tree().roots()[0]->expanded = true;
    TocEditorModel loaded;
    loaded.LoadFromStream(toc.SaveToStream());
    EXPECT_EQ(Outline(loaded.tree()), Outline(toc.tree()));
    EXPECT_TRUE(loaded.tree().roots()[0]->expanded);
    EXPECT_EQ(loaded.SaveToStream(), toc.SaveToStream());
}

} // namespace
} // namespace ebook::compiler

namespace ebook::compiler {
namespace {

// Keyboard moves on A: [A1, A2], B, C with the entries named selected.
struct MoveRow {
    const char *name;
    TocEditorModel::Move move;
    std::vector<std::string> selected;
    // What MoveSelected is expected to return; false means the outline stays as it was.
    bool moved;
    const char *outline;
};

class TocMoves : public ::testing::TestWithParam<MoveRow> {};

TEST_P(TocMoves, MoveTheSelectedBranches) {
    TocEditorModel toc;
    for (const char *name : {"A", "B", "C"})
        toc.AddNewEntry()->data.Name = name;
    TreeNode *a = toc.tree().roots().front().get();
    for (const char *name : {"A1", "A2"}) {
        auto child = std::make_unique<TreeNode>();
        child->data.Name = name;
        toc.tree().Append(a, std::move(child));
    }
    // Selects exactly the entries named by the row and clears all others.
    for (TreeNode *n : toc.tree().AllNodes())
        n->selected = std::find(GetParam().selected.begin(), GetParam().selected.end(),
                                n->data.Name) != GetParam().selected.end();
    EXPECT_EQ(toc.MoveSelected(GetParam().move), GetParam().moved);
    EXPECT_EQ(Outline(toc.tree()), GetParam().outline);
}

using M = TocEditorModel::Move;
// Up and Down move a branch among its siblings and return false at the edge. A selected block
// keeps its order. In makes entries the last children of their previous sibling. Out places
// entries after their parent, in order. A selected child moves with its selected parent rather
// than on its own.
INSTANTIATE_TEST_SUITE_P(
    TocEditor, TocMoves,
    ::testing::Values(
        MoveRow{"UpWithItsBranch", M::Up, {"B"}, true, "B\nA\n  A1\n  A2\nC\n"},
        MoveRow{"UpAtTheTopStays", M::Up, {"A"}, false, "A\n  A1\n  A2\nB\nC\n"},
        MoveRow{"DownAmongChildren", M::Down, {"A1"}, true, "A\n  A2\n  A1\nB\nC\n"},
        MoveRow{"DownABlockKeepsItsOrder", M::Down, {"A", "B"}, true, "C\nA\n  A1\n  A2\nB\n"},
        MoveRow{"InUnderThePreviousSibling", M::In, {"B", "C"}, true, "A\n  A1\n  A2\n  B\n  C\n"},
        MoveRow{"InWithoutAPreviousSiblingStays", M::In, {"A1"}, false, "A\n  A1\n  A2\nB\nC\n"},
        MoveRow{"OutAfterTheParentKeepsTheOrder", M::Out, {"A1", "A2"}, true, "A\nA1\nA2\nB\nC\n"},
        MoveRow{"OutAtTheTopStays", M::Out, {"C"}, false, "A\n  A1\n  A2\nB\nC\n"},
        MoveRow{"AChildOfASelectedEntryGoesWithIt",
                M::Down,
                {"A", "A1"},
                true,
                "B\nA\n  A1\n  A2\nC\n"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace ebook::compiler
