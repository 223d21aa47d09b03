#pragma once
// The table-of-contents editor: entries with a label (Name) and a page
// (FullPath), filled from the file list, rearranged by drops, and converted
// into the two-level TOC tree of the eBook.
#include "compiler/core/tree_node.h"
#include "container/bytes.h"
#include "treeview/toc_tree.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ebook::compiler {

class FileListModel;

constexpr const char *kNewEntryLabel = "新建";

// Label of a page: the text between <title> and </title> (tags found without
// regard to case), trimmed, as the reader shows it: decoded from the page's
// charset, character references decoded (not in ".txt" files); `defaultLabel`
// when there is no "</title>".
// Throws FileError when the file cannot be read.
std::string ExtractTitle(const std::filesystem::path &file, const std::string &defaultLabel);

// "找到 n 个HTML文件" and "找到 n 个文件".
std::string FoundHtmlFilesMessage(int count);
std::string FoundFilesMessage(int count);

// Where a drop attaches relative to the target node.
enum class AttachMode { None, InsertBefore, AddChildLast, InsertAfter };
enum class DropEffect { Copy, Move };
// Copy when only Ctrl is held, otherwise move (a link request moves too).
DropEffect DropEffectFor(bool ctrl, bool alt, bool shift = false);

// Where a drop lands: before or after `node`, or as its last child; with no
// node, at the end of the top level. Nothing happens with no place.
struct DropPlace {
    enum class Kind { Before, After, LastChild };
    Kind kind = Kind::LastChild;
    TreeNode *node = nullptr;
};
// Entries of the editor dropped on `target` with `mode`: an entry dropped on
// a second-level entry goes before it, as no entry nests deeper by a drop.
std::optional<DropPlace> EntriesDropPlace(TreeNode *target, AttachMode mode);
// Files from the file list: a top-level target takes them as its last
// children, a deeper one gives them to its parent, empty space to the top level.
DropPlace FilesDropPlace(TreeNode *target);

class TocEditorModel {
  public:
    Tree &tree() { return tree_; }
    const Tree &tree() const { return tree_; }

    // Adding from the file list; each returns the number of entries added,
    // nullopt when the file list is empty (then no message is shown). A file
    // that cannot be read ends the command there (FileError); the entries
    // added before it stay. `perFile` runs before each file is read for its
    // title (a window lets its events run there). Adding all pages or files
    // puts the home page (a relative page path) first, where a reader looks
    // for the start of a book.
    using PerFile = std::function<void()>;
    std::optional<int> AddHtmlFiles(const FileListModel &files, const std::string &projectDir,
                                    const PerFile &perFile = {}, const std::string &homePage = {});
    std::optional<int> AddAllFiles(const FileListModel &files, const std::string &projectDir,
                                   const PerFile &perFile = {}, const std::string &homePage = {});
    std::optional<int> AddSelectedFiles(const FileListModel &files, const std::string &projectDir,
                                        const PerFile &perFile = {});
    TreeNode *AddNewEntry();
    void RemoveSelected(); // selected entries with their children
    void RemoveAll();

    // Drop of the editor's own selected entries onto `target`.
    void DropEntries(TreeNode *target, AttachMode mode, DropEffect effect);
    // Drop of the file list's selected, checked files onto `target` (nullptr:
    // empty space). The attach mode does not matter.
    void DropFiles(const FileListModel &files, TreeNode *target, const std::string &projectDir);

    // Keyboard moves of the selected entries (each with its branch; a
    // selected entry inside a selected branch goes with it). Up and Down
    // swap with the neighbouring sibling; In makes an entry the last child of
    // the sibling before it; Out puts it right after its parent. False when
    // nothing moved.
    enum class Move { Up, Down, In, Out };
    bool MoveSelected(Move move);

    // The label and page edits: the single selected entry's values, nullopt
    // when not exactly one entry is selected.
    std::optional<std::pair<std::string, std::string>> SelectedEntryTexts() const;
    bool SetSelectedLabel(const std::string &label); // false: not exactly one selected
    bool SetSelectedPath(const std::string &path);

    // The TOC tree of the eBook: top-level entries stay top-level, every
    // deeper entry becomes a child of its top-level ancestor, in tree order.
    TocTree ConvertTocEditor() const;
    // The TOC stream of ConvertTocEditor, every node data 512 bytes.
    Bytes ConvertTocEditorStream() const;

    // The saved tree stream. Load throws SavedTreeError.
    Bytes SaveToStream() const;
    void LoadFromStream(BytesView stream);

  private:
    std::optional<int> AddFromFileList(const std::vector<TreeNode *> &nodes, bool htmlOnly,
                                       const std::string &projectDir, const PerFile &perFile);
    TreeNode *AppendEntry(TreeNode *parent, const std::string &label, const std::string &page);
    Tree tree_;
};

} // namespace ebook::compiler
