#include "compiler/core/file_list_model.h"

#include "compiler/core/project_record.h"
#include "compiler/core/tree_node_stream.h"
#include "platform/ascii.h"

#include <algorithm>
#include <system_error>

namespace ebook::compiler {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';

std::string JoinPath(const std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() == kSeparator)
        return folder + name;
    return folder + kSeparator + name;
}

long long SizeNumber(const std::string &sizeText) {
    if (sizeText.size() <= 3)
        return 0;
    long long v = 0;
    for (char c : sizeText.substr(0, sizeText.size() - 3)) {
        if (c < '0' || c > '9')
            return 0;
        v = v * 10 + (c - '0');
    }
    return v;
}

void SortLevel(const FileListModel &model, NodeList &list, int column, SortDirection direction) {
    std::stable_sort(list.begin(), list.end(), [&](const auto &a, const auto &b) {
        const int c = model.CompareNodes(*a, *b, column);
        return direction == SortDirection::Ascending ? c < 0 : c > 0;
    });
    for (auto &n : list)
        SortLevel(model, n->children, column, direction);
}

bool IsChecked(CheckState s) {
    return s == CheckState::Checked || s == CheckState::CheckedPressed;
}
bool IsUnchecked(CheckState s) {
    return s == CheckState::Unchecked || s == CheckState::UncheckedPressed;
}
bool HasCheckBox(const TreeNode &n) {
    return n.checkType == CheckType::TriStateCheckBox || n.checkType == CheckType::CheckBox;
}

void SetBranch(TreeNode &node, CheckState state) {
    if (HasCheckBox(node))
        node.checkState = state;
    for (auto &c : node.children)
        SetBranch(*c, state);
}

} // namespace

std::string SizeText(std::uint64_t bytes) {
    if (bytes <= 1024)
        return "1 KB";
    return std::to_string(bytes / 1024) + " KB";
}

std::string TypeText(const std::string &name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string RelativePagePath(const std::string &fullPath, const std::string &projectDir) {
    if (projectDir.empty())
        return fullPath;
    const std::string prefix =
        projectDir.back() == kSeparator ? projectDir : projectDir + kSeparator;
    // Only the leading folder: the same text can occur again further down
    // (/book/sub/book/x.htm).
    if (fullPath.compare(0, prefix.size(), prefix) == 0)
        return fullPath.substr(prefix.size());
    return fullPath;
}

std::vector<std::string> SplitPath(const std::string &relative) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find(kSeparator, start);
        if (end == std::string::npos)
            end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (!part.empty())
            parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

namespace {

// Linked folders followed in one scan at most: links can multiply the paths
// through a tree (two links in each of 20 folders give a million), and a
// folder list has to end.
constexpr std::size_t kMaxLinkedFolders = 10000;

// The real folders that held the links followed on the way down to a folder.
// With the folder's own real path they cover every real folder the path
// passed through: a link to one of them, or to a folder above one, leads
// back into itself.
struct LinkChain {
    fs::path holder;
    std::shared_ptr<const LinkChain> up;
};

// A folder still to search, with the links that led to it.
struct PendingFolder {
    fs::path path;
    std::shared_ptr<const LinkChain> chain;
};

// `path` is `folder` or lies below it, compared by whole components.
bool IsAtOrBelow(const fs::path &path, const fs::path &folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
        if (p == path.end() || *p != *f)
            return false;
    return true;
}

bool LeadsBack(const fs::path &target, const fs::path &realFolder, const LinkChain *chain) {
    if (IsAtOrBelow(realFolder, target))
        return true;
    for (; chain; chain = chain->up.get())
        if (IsAtOrBelow(chain->holder, target))
            return true;
    return false;
}

} // namespace

ScanResult ScanFolder(const fs::path &root, const NodeProgress &progress) {
    ScanResult result;
    result.root = root.generic_u8string();
    std::size_t seen = 0;
    std::size_t linksFollowed = 0;
    // Folders still to search, one list per level, so that a folder's
    // sub-folders are searched in the order they were met.
    std::vector<std::vector<PendingFolder>> pending{{{root, nullptr}}};
    while (!pending.empty()) {
        if (pending.back().empty()) {
            pending.pop_back();
            continue;
        }
        const PendingFolder folder = pending.back().front();
        pending.back().erase(pending.back().begin());

        std::error_code ec;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder.path, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(*it);
        if (ec) {
            // Its files are missing from the list: say so, and go on with the rest.
            result.unreadableFolders.push_back({folder.path.generic_u8string(), ec.message()});
            continue;
        }
        // Directory order differs between file systems; names keep it stable.
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return a.path().filename() < b.path().filename();
        });

        std::vector<PendingFolder> subfolders;
        fs::path realFolder; // looked up at the folder's first link
        for (const auto &entry : entries) {
            if (progress && !progress(++seen)) {
                result.cancelled = true;
                return result;
            }
            const std::string name = entry.path().filename().string();
            const bool hidden = name.empty() || name[0] == '.';
            // The entry knows its type from the folder's listing: no call
            // to the system until a link has to be followed.
            std::error_code sec;
            const bool isLink = entry.is_symlink(sec);
            if (!isLink && entry.is_directory(sec)) {
                if (!hidden)
                    subfolders.push_back({entry.path(), folder.chain});
                continue;
            }
            if (isLink && entry.is_directory(sec)) {
                // A linked folder is searched like its own: inside the project
                // folder it holds pages the site links to, and one that leads
                // out is built and reported as linked files are. A link back
                // into a folder it lies in adds nothing and would never end.
                if (hidden)
                    continue;
                if (realFolder.empty())
                    realFolder = fs::canonical(folder.path, sec);
                const fs::path target = fs::canonical(entry.path(), sec);
                if (sec || LeadsBack(target, realFolder, folder.chain.get()))
                    continue;
                if (++linksFollowed > kMaxLinkedFolders) {
                    result.unreadableFolders.push_back(
                        {entry.path().generic_u8string(), "too many linked folders in one scan"});
                    continue;
                }
                subfolders.push_back({entry.path(), std::make_shared<const LinkChain>(
                                                        LinkChain{realFolder, folder.chain})});
                continue;
            }
            // Regular files only (also through a link): a fifo or socket would
            // block the build.
            if (!entry.is_regular_file(sec))
                continue;
            const auto size = entry.file_size(sec);
            const std::uint64_t bytes = sec ? 0 : size;
            result.files.push_back(entry.path().generic_u8string());
            result.sizeTexts.push_back(SizeText(bytes));
            result.totalSize += bytes;
        }
        if (!subfolders.empty())
            pending.push_back(std::move(subfolders));
    }
    return result;
}

void FileListModel::Clear() {
    tree_.Clear();
    unreadable_.clear();
    enabled_ = false;
}

void FileListModel::InitNode(TreeNode &node) const {
    node.checkType = CheckType::TriStateCheckBox;
    node.checkState = CheckState::Checked;
}

bool FileListModel::Fill(const ScanResult &scan, const NodeProgress &progress) {
    tree_.Clear();
    auto rootNode = std::make_unique<TreeNode>();
    rootNode->data.FileIndex = -1;
    rootNode->data.Name = scan.root;
    rootNode->data.FullPath = scan.root;
    TreeNode *root = tree_.Append(nullptr, std::move(rootNode));
    ChildIndex index;
    fillIndex_ = &index;
    struct Unset {
        ChildIndex *&index;
        ~Unset() { index = nullptr; }
    } unset{fillIndex_};
    bool completed = true;
    for (std::size_t i = 0; i < scan.files.size(); ++i) {
        if (progress && !progress(i + 1)) {
            completed = false;
            break;
        }
        FindOrAddPath(root, SplitPath(RelativePagePath(scan.files[i], scan.root)),
                      static_cast<std::int32_t>(i),
                      i < scan.sizeTexts.size() ? scan.sizeTexts[i] : std::string());
    }
    tree_.ForEach([this](TreeNode &n) { InitNode(n); });
    SortLevel(*this, tree_.roots(), 0, SortDirection::Ascending);
    return completed;
}

TreeNode *FileListModel::FindOrAddPath(TreeNode *node, std::vector<std::string> components,
                                       std::int32_t fileIndex, const std::string &sizeText) {
    while (!components.empty()) {
        TreeNode *found = nullptr;
        if (fillIndex_) {
            const auto &names = (*fillIndex_)[node];
            const auto it = names.find(components.front());
            found = it == names.end() ? nullptr : it->second;
        } else {
            const auto it =
                std::find_if(node->children.begin(), node->children.end(),
                             [&](const auto &c) { return c->data.Name == components.front(); });
            found = it == node->children.end() ? nullptr : it->get();
        }
        if (!found)
            return AddPathNodes(node, std::move(components), fileIndex, sizeText);
        components.erase(components.begin());
        node = found;
    }
    return nullptr; // already present
}

TreeNode *FileListModel::AddPathNodes(TreeNode *parent, std::vector<std::string> components,
                                      std::int32_t fileIndex, const std::string &sizeText) {
    TreeNode *node = nullptr;
    for (std::size_t k = 0; k < components.size(); ++k) {
        auto child = std::make_unique<TreeNode>();
        child->data.FileIndex = -1;
        child->data.Name = components[k];
        const std::string &base = parent->data.FullPath;
        child->data.FullPath = JoinPath(base, child->data.Name);
        child->data.TypeText = TypeText(child->data.Name);
        if (k + 1 == components.size()) {
            child->data.FileIndex = fileIndex;
            child->data.SizeText = sizeText;
        }
        node = parent->AddChild(std::move(child));
        if (fillIndex_)
            (*fillIndex_)[parent].emplace(node->data.Name, node);
        parent = node;
    }
    return node;
}

bool FileListModel::ChooseProjectFolder(ProjectRecord &record, const std::string &folder,
                                        const NodeProgress &progress) {
    // In the generic form, as the scan names the files, so that the folder
    // is the start of each of their paths on Windows too.
    std::string dir = fs::u8path(folder).generic_u8string();
    while (dir.size() > 1 && dir.back() == kSeparator)
        dir.pop_back();
    record.vproject_homefile.clear();
    record.vproject_dir = dir;
    const ScanResult scan = ScanFolder(fs::u8path(dir), progress);
    unreadable_ = scan.unreadableFolders;
    enabled_ = true;
    const bool filled = Fill(scan, progress) && !scan.cancelled;
    if (!tree_.empty())
        tree_.roots().front()->expanded = true;
    record.ltotalfiles = std::to_string(scan.fileCount());
    record.Ltotalsize = std::to_string(scan.totalSize / 1024) + " KB";
    return filled;
}

int FileListModel::CompareNodes(const TreeNode &a, const TreeNode &b, int column) const {
    const bool folderA = a.data.FileIndex < 0;
    const bool folderB = b.data.FileIndex < 0;
    if (folderA && folderB)
        return CompareNames(collator_.get(), a.data.FullPath, b.data.FullPath);
    if (folderA)
        return -1;
    if (folderB)
        return 1;
    switch (column) {
    case 0:
        return CompareNames(collator_.get(), a.data.Name, b.data.Name);
    case 1:
        return platform::CompareIgnoringCase(a.data.TypeText, b.data.TypeText);
    case 2: {
        const long long d = SizeNumber(a.data.SizeText) - SizeNumber(b.data.SizeText);
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    default:
        return 0;
    }
}

void FileListModel::SortBy(int column, SortDirection direction) {
    SortLevel(*this, tree_.roots(), column, direction);
}

void FileListModel::ToggleSort(int column) {
    sortColumn_ = column;
    sortDirection_ = sortDirection_ == SortDirection::Ascending ? SortDirection::Descending
                                                                : SortDirection::Ascending;
    SortBy(column, sortDirection_);
}

void FileListModel::SetChecked(TreeNode *node, bool checked) {
    if (!node)
        return;
    SetBranch(*node, checked ? CheckState::Checked : CheckState::Unchecked);
    for (TreeNode *p = node->parent; p; p = p->parent) {
        if (!HasCheckBox(*p))
            continue;
        bool all = true, none = true;
        for (const auto &c : p->children) {
            if (!HasCheckBox(*c))
                continue;
            all = all && IsChecked(c->checkState);
            none = none && IsUnchecked(c->checkState);
        }
        p->checkState = all    ? CheckState::Checked
                        : none ? CheckState::Unchecked
                               : CheckState::Mixed;
    }
}

void FileListModel::CheckSelected() {
    for (TreeNode *n : tree_.SelectedNodes())
        SetChecked(n, true);
}

void FileListModel::UncheckSelected() {
    for (TreeNode *n : tree_.SelectedNodes())
        SetChecked(n, false);
}

void FileListModel::CheckAll() {
    if (!tree_.empty())
        SetChecked(tree_.roots().front().get(), true);
}

void FileListModel::UncheckAll() {
    if (!tree_.empty())
        SetChecked(tree_.roots().front().get(), false);
}

bool FileListModel::SetHomePageToSelected(ProjectRecord &record) const {
    const auto selected = tree_.SelectedNodes();
    if (selected.empty())
        return false;
    record.vproject_homefile =
        RelativePagePath(selected.front()->data.FullPath, record.vproject_dir);
    return true;
}

bool FileListModel::IsHomePage(const TreeNode &node, const ProjectRecord &record) {
    return node.IsFile() && !record.vproject_homefile.empty() &&
           RelativePagePath(node.data.FullPath, record.vproject_dir) == record.vproject_homefile;
}

std::vector<const TreeNode *> FileListModel::CheckedFiles() const {
    std::vector<const TreeNode *> out;
    tree_.ForEach([&](TreeNode &n) {
        std::error_code ec;
        if (n.checkState == CheckState::Checked && n.IsFile() &&
            fs::exists(fs::u8path(n.data.FullPath), ec))
            out.push_back(&n);
    });
    return out;
}

Bytes FileListModel::SaveToStream() const {
    return SaveNodes(tree_, NodeRecord::WithType);
}

void FileListModel::LoadFromStream(BytesView stream) {
    LoadNodes(tree_, stream, NodeRecord::WithType, false, 0);
}

} // namespace ebook::compiler
