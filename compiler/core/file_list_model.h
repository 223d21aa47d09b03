#pragma once
// The file list: the project folder scanned into a tree of folders and files
// with tri-state check boxes. Only checked files are built into the eBook.
#include "compiler/core/name_collator.h"
#include "compiler/core/tree_node.h"
#include "container/bytes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ebook::compiler {

struct ProjectRecord;

// Called once per node during a scan or fill so the window can handle its
// events; return false to cancel (what was filled so far stays).
using NodeProgress = std::function<bool(std::size_t done)>;

// Shown after a scan that met folders it could not list; the folders follow,
// one a line.
constexpr const char *kUnreadableFoldersWarning = "下列文件夹无法读取，其中的文件不在文件列表中：";

// A folder the scan could not list, with the system's reason.
struct UnreadableFolder {
    std::string path;
    std::string reason;
};

// One scan of a folder, files in the order met.
struct ScanResult {
    std::string root;
    std::vector<std::string> files;     // absolute paths
    std::vector<std::string> sizeTexts; // parallel to files
    std::uint64_t totalSize = 0;        // bytes
    bool cancelled = false;
    // Folders left out because they could not be listed; the scan goes on
    // with the others, and the author is told which are missing.
    std::vector<UnreadableFolder> unreadableFolders;
    std::size_t fileCount() const { return files.size(); }
};

enum class SortDirection { Ascending, Descending };

// "1 KB" up to 1024 bytes, else bytes / 1024 (remainder dropped) + " KB".
std::string SizeText(std::uint64_t bytes);
// Extension of a name with its dot (".htm"); "" when there is none.
std::string TypeText(const std::string &name);
// Relative page path: the leading project folder and its separator removed,
// separators as "/". A path outside the folder keeps its full text.
std::string RelativePagePath(const std::string &fullPath, const std::string &projectDir);
// Path components of a path below the root, empty ones skipped. Components
// keep their blanks: on Linux " a.htm" and "a.htm" are different files, and a
// trimmed name would point the node at the wrong one.
std::vector<std::string> SplitPath(const std::string &relative);

// Recursive scan: files and folders; folders whose name starts with "." are
// skipped, sub-folders are searched after the folder's own entries. Linked
// folders are searched too, wherever they lead, except a link back into a
// folder the scan came through (a loop). A folder that cannot be listed is
// recorded in unreadableFolders and skipped.
ScanResult ScanFolder(const std::filesystem::path &root, const NodeProgress &progress = {});

class FileListModel {
  public:
    Tree &tree() { return tree_; }
    const Tree &tree() const { return tree_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    // Empty, disabled list (new project).
    void Clear();

    // Rebuilds the list from a scan: root node, one path per file, then a sort
    // by name ascending with every node checked. False when cancelled.
    bool Fill(const ScanResult &scan, const NodeProgress &progress = {});
    TreeNode *FindOrAddPath(TreeNode *node, std::vector<std::string> components,
                            std::int32_t fileIndex, const std::string &sizeText);
    TreeNode *AddPathNodes(TreeNode *parent, std::vector<std::string> components,
                           std::int32_t fileIndex, const std::string &sizeText);

    // Choosing the project folder: clears the home page, stores the folder,
    // scans, fills, enables, expands the root and sets both totals.
    bool ChooseProjectFolder(ProjectRecord &record, const std::string &folder,
                             const NodeProgress &progress = {});
    // Folders the last scan could not list (their files are not in the list).
    const std::vector<UnreadableFolder> &unreadableFolders() const { return unreadable_; }

    // The collation of names and folders; without one, byte order after
    // ASCII case folding. Kept across Clear().
    void SetCollator(std::shared_ptr<const NameCollator> collator) {
        collator_ = std::move(collator);
    }
    // <0, 0, >0 for the ascending order of `column` (0 name, 1 type, 2 size).
    int CompareNodes(const TreeNode &a, const TreeNode &b, int column) const;
    void SortBy(int column, SortDirection direction);
    // Header click: sort by that column in the other direction.
    void ToggleSort(int column);
    int sortColumn() const { return sortColumn_; }
    SortDirection sortDirection() const { return sortDirection_; }

    // Tri-state check: the node and everything below take the state; the
    // ancestors become checked, unchecked or mixed from their children.
    void SetChecked(TreeNode *node, bool checked);
    void CheckSelected();
    void UncheckSelected();
    void CheckAll();
    void UncheckAll();

    // Home page := relative path of the first selected node. False when no
    // node is selected (the window shows "没有选择文件。").
    bool SetHomePageToSelected(ProjectRecord &record) const;
    // The node carries the home-page marker.
    static bool IsHomePage(const TreeNode &node, const ProjectRecord &record);

    // The compiled files: checked (state 2), a file, existing on disk.
    std::vector<const TreeNode *> CheckedFiles() const;

    // The saved tree stream. Load throws SavedTreeError; nodes get
    // FileIndex 0 and no icons.
    Bytes SaveToStream() const;
    void LoadFromStream(BytesView stream);

  private:
    void InitNode(TreeNode &node) const;
    // While a fill runs: the first child of each name, so that a folder of
    // many files does not cost a scan of its children per file.
    using ChildIndex =
        std::unordered_map<const TreeNode *, std::unordered_map<std::string, TreeNode *>>;
    ChildIndex *fillIndex_ = nullptr;
    Tree tree_;
    std::shared_ptr<const NameCollator> collator_;
    std::vector<UnreadableFolder> unreadable_;
    bool enabled_ = false;
    int sortColumn_ = -1;
    SortDirection sortDirection_ = SortDirection::Ascending;
};

} // namespace ebook::compiler
