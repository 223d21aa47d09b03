#include "compiler/core/file_list_refresh.h"

#include "compiler/core/project_record.h"

#include <unordered_map>
#include <unordered_set>

namespace ebook::compiler {

namespace {

bool Unchecked(CheckState s) {
    return s == CheckState::Unchecked || s == CheckState::UncheckedPressed;
}

// A folder's box from its children's, bottom up, in one pass.
void SettleFolder(TreeNode &node) {
    if (node.children.empty())
        return;
    bool all = true, none = true;
    for (const auto &child : node.children) {
        SettleFolder(*child);
        all = all && child->checkState == CheckState::Checked;
        none = none && Unchecked(child->checkState);
    }
    if (node.checkType != CheckType::None)
        node.checkState = all    ? CheckState::Checked
                          : none ? CheckState::Unchecked
                                 : CheckState::Mixed;
}

// The key of a node: its path below the project folder ("" for the root).
std::string KeyOf(const TreeNode &node, const std::string &folder) {
    return node.parent ? RelativePagePath(node.data.FullPath, folder) : std::string();
}

} // namespace

RefreshOutcome RefreshFileList(FileListModel &files, ProjectRecord &record,
                               const std::string &folder, const NodeProgress &progress) {
    const std::string oldFolder = record.vproject_dir;
    std::unordered_map<std::string, CheckState> before;
    std::vector<std::string> listed;
    std::unordered_set<std::string> open;
    files.tree().ForEach([&](const TreeNode &node) {
        const std::string key = KeyOf(node, oldFolder);
        if (node.IsFile()) {
            before.emplace(key, node.checkState);
            listed.push_back(key);
        } else if (node.expanded) {
            open.insert(key);
        }
    });
    const int sortColumn = files.sortColumn();
    const SortDirection direction = files.sortDirection();
    const std::string home = record.vproject_homefile;

    RefreshOutcome outcome;
    outcome.complete = files.ChooseProjectFolder(record, folder, progress);
    record.vproject_homefile = home;

    std::unordered_set<std::string> present;
    files.tree().ForEach([&](TreeNode &node) {
        const std::string key = KeyOf(node, record.vproject_dir);
        if (!node.IsFile()) {
            if (open.count(key))
                node.expanded = true;
            return;
        }
        present.insert(key);
        const auto old = before.find(key);
        if (old == before.end())
            outcome.added.push_back(node.data.FullPath);
        else if (Unchecked(old->second))
            node.checkState = CheckState::Unchecked;
    });
    for (auto &root : files.tree().roots())
        SettleFolder(*root);
    for (const std::string &key : listed)
        if (!present.count(key))
            outcome.vanished.push_back(key);
    if (sortColumn >= 0)
        files.SortBy(sortColumn, direction);
    return outcome;
}

} // namespace ebook::compiler
