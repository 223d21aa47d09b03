#pragma once
// A node of the file list or the TOC editor: the node record of either tree
// plus the tree control's own per-node state (check box, expansion,
// selection), which the saved tree stream carries too.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ebook::compiler {

// Node record of both trees. In the TOC editor FileIndex is -1, Name is the
// entry's label and FullPath its page.
struct TNodeData {
    std::int32_t FileIndex = -1; // position in the scan result; -1 for folders
    std::string Name;
    std::string FullPath;
    std::int32_t OpenIcon = 0;
    std::int32_t ClosedIcon = 0;
    std::string SizeText; // non-empty exactly for files
    std::string TypeText; // extension with its dot, "" when none
};
using TNodeData2 = TNodeData;

enum class CheckState : std::uint8_t {
    Unchecked = 0,
    UncheckedPressed = 1,
    Checked = 2,
    CheckedPressed = 3,
    Mixed = 4,
    MixedPressed = 5,
};
enum class CheckType : std::uint8_t {
    None = 0,
    TriStateCheckBox = 1,
    CheckBox = 2,
    RadioButton = 3,
    Button = 4
};

constexpr std::uint32_t kDefaultNodeHeight = 18;
constexpr std::uint8_t kDefaultNodeAlign = 50;

class TreeNode {
  public:
    TNodeData data;
    CheckState checkState = CheckState::Unchecked;
    CheckType checkType = CheckType::None;
    bool expanded = false;
    bool selected = false;
    bool disabled = false;
    // Kept as loaded so that a reload and save writes them back unchanged.
    std::uint32_t height = kDefaultNodeHeight;
    std::uint8_t align = kDefaultNodeAlign;
    std::uint16_t otherStates = 0; // state bits this model does not interpret

    TreeNode *parent = nullptr; // nullptr for a top-level node
    std::vector<std::unique_ptr<TreeNode>> children;

    bool IsFile() const { return !data.SizeText.empty(); }
    bool IsFolder() const { return data.FileIndex < 0; }
    // 0 for a top-level node.
    int Level() const;
    TreeNode *AddChild(std::unique_ptr<TreeNode> child);
    std::unique_ptr<TreeNode> Clone() const; // deep copy, parent unset
};

// Children of a node, or the top level for nullptr; the owning container.
using NodeList = std::vector<std::unique_ptr<TreeNode>>;

// A forest with the walks both trees need.
class Tree {
  public:
    Tree() = default;
    Tree(Tree &&) = default;
    Tree &operator=(Tree &&) = default;

    NodeList &roots() { return roots_; }
    const NodeList &roots() const { return roots_; }
    bool empty() const { return roots_.empty(); }
    void Clear() { roots_.clear(); }

    // Siblings list holding `node` (the roots for a top-level node).
    NodeList &SiblingsOf(const TreeNode *node);
    // Children of `parent`, or the roots for nullptr.
    NodeList &ChildrenOf(TreeNode *parent);
    // Index of the node among its siblings.
    std::size_t RowOf(const TreeNode *node) const;
    TreeNode *Insert(TreeNode *parent, std::size_t row, std::unique_ptr<TreeNode> node);
    TreeNode *Append(TreeNode *parent, std::unique_ptr<TreeNode> node);
    std::unique_ptr<TreeNode> Take(TreeNode *node);

    // Depth first, parents before children, siblings in order.
    template <typename F> void ForEach(F &&f) const {
        for (const auto &r : roots_)
            Walk(*r, f);
    }
    std::vector<TreeNode *> AllNodes() const;
    std::vector<TreeNode *> SelectedNodes() const;
    std::size_t Count() const;

  private:
    template <typename F> static void Walk(TreeNode &n, F &f) {
        f(n);
        for (const auto &c : n.children)
            Walk(*c, f);
    }
    NodeList roots_;
};

} // namespace ebook::compiler
