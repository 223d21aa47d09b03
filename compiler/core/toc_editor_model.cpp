#include "compiler/core/toc_editor_model.h"

#include "compiler/core/file_list_model.h"
#include "compiler/core/tree_node_stream.h"
#include "container/file_io.h"
#include "platform/ascii.h"
#include "platform/charset.h"
#include "reader/core/html_entities.h"
#include "reader/core/page_charset.h"
#include "treeview/toc_stream.h"

#include <algorithm>

namespace ebook::compiler {

namespace {

// Lines split at CR, LF or CR LF, joined with CR LF, CR LF at the end.
std::string AsCrLfText(const std::string &raw) {
    std::string text;
    text.reserve(raw.size() + raw.size() / 16 + 2);
    std::size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < raw.size() && raw[i] == '\n')
                ++i;
            text += "\r\n";
        } else {
            text += c;
        }
    }
    if (!raw.empty() && raw.back() != '\n' && raw.back() != '\r')
        text += "\r\n";
    return text;
}

bool HasSelectedAncestor(const TreeNode *n) {
    for (const TreeNode *p = n->parent; p; p = p->parent)
        if (p->selected)
            return true;
    return false;
}

bool IsInBranch(const TreeNode *node, const TreeNode *branch) {
    for (const TreeNode *p = node; p; p = p->parent)
        if (p == branch)
            return true;
    return false;
}

} // namespace

std::string ExtractTitle(const std::filesystem::path &file, const std::string &defaultLabel) {
    const Bytes raw = ReadFileBytes(file);
    // Without "</title>" in its bytes a file has no title: pictures and other
    // files are not decoded for nothing. A UTF-16 page holds the mark only
    // once decoded.
    const std::string bom = platform::BomCharset(raw);
    if ((bom.empty() || bom == "UTF-8") &&
        platform::AsciiLower(raw).find("</title>") == std::string::npos)
        return defaultLabel;
    // The title as the reader shows it: in the page's charset, and in pages
    // other than plain text with its character references decoded.
    const bool html = platform::AsciiUpper(TypeText(file.filename().string())) != ".TXT";
    const std::string text = AsCrLfText(reader::PageTextToUtf8(raw, html));
    const std::string lower = platform::AsciiLower(text);
    const auto open = lower.find("<title>");
    const auto close = lower.find("</title>");
    if (close == std::string::npos)
        return defaultLabel;
    // A missing "<title>" counts as found at position 0 (one before the text),
    // so the label then starts 6 bytes into the text.
    const std::size_t start = open == std::string::npos ? 6 : open + 7;
    if (close <= start)
        return std::string();
    const std::string label(platform::TrimBlanks(text.substr(start, close - start)));
    return html ? std::string(platform::TrimBlanks(reader::DecodeCharacterReferences(label)))
                : label;
}

std::string FoundHtmlFilesMessage(int count) {
    return "找到 " + std::to_string(count) + " 个HTML文件";
}
std::string FoundFilesMessage(int count) {
    return "找到 " + std::to_string(count) + " 个文件";
}

DropEffect DropEffectFor(bool ctrl, bool alt, bool shift) {
    return ctrl && !alt && !shift ? DropEffect::Copy : DropEffect::Move;
}

TreeNode *TocEditorModel::AppendEntry(TreeNode *parent, const std::string &label,
                                      const std::string &page) {
    auto node = std::make_unique<TreeNode>();
    node->data.FileIndex = -1;
    node->data.Name = label;
    node->data.FullPath = page;
    return tree_.Append(parent, std::move(node));
}

std::optional<int> TocEditorModel::AddFromFileList(const std::vector<TreeNode *> &nodes,
                                                   bool htmlOnly, const std::string &projectDir,
                                                   const PerFile &perFile) {
    int count = 0;
    for (const TreeNode *n : nodes) {
        if (n->checkState != CheckState::Checked || !n->IsFile())
            continue;
        if (htmlOnly) {
            const std::string ext = platform::AsciiUpper(TypeText(n->data.Name));
            if (ext != ".HTM" && ext != ".HTML")
                continue;
        }
        if (perFile)
            perFile();
        const std::string label =
            ExtractTitle(std::filesystem::u8path(n->data.FullPath), n->data.Name);
        AppendEntry(nullptr, label, RelativePagePath(n->data.FullPath, projectDir));
        ++count;
    }
    return count;
}

namespace {

// The list's nodes in tree order, the home page's node first.
std::vector<TreeNode *> HomePageFirst(const FileListModel &files, const std::string &projectDir,
                                      const std::string &homePage) {
    std::vector<TreeNode *> nodes = files.tree().AllNodes();
    if (!homePage.empty())
        std::stable_partition(nodes.begin(), nodes.end(), [&](const TreeNode *n) {
            return n->IsFile() && RelativePagePath(n->data.FullPath, projectDir) == homePage;
        });
    return nodes;
}

} // namespace

std::optional<int> TocEditorModel::AddHtmlFiles(const FileListModel &files,
                                                const std::string &projectDir,
                                                const PerFile &perFile,
                                                const std::string &homePage) {
    if (files.tree().empty())
        return std::nullopt;
    return AddFromFileList(HomePageFirst(files, projectDir, homePage), true, projectDir, perFile);
}

std::optional<int> TocEditorModel::AddAllFiles(const FileListModel &files,
                                               const std::string &projectDir,
                                               const PerFile &perFile,
                                               const std::string &homePage) {
    if (files.tree().empty())
        return std::nullopt;
    return AddFromFileList(HomePageFirst(files, projectDir, homePage), false, projectDir, perFile);
}

std::optional<int> TocEditorModel::AddSelectedFiles(const FileListModel &files,
                                                    const std::string &projectDir,
                                                    const PerFile &perFile) {
    if (files.tree().empty())
        return std::nullopt;
    return AddFromFileList(files.tree().SelectedNodes(), false, projectDir, perFile);
}

TreeNode *TocEditorModel::AddNewEntry() {
    return AppendEntry(nullptr, kNewEntryLabel, std::string());
}

void TocEditorModel::RemoveSelected() {
    // The branches are picked before any is freed: a selected child of a
    // selected entry goes with its parent.
    std::vector<TreeNode *> branches;
    for (TreeNode *n : tree_.SelectedNodes())
        if (!HasSelectedAncestor(n))
            branches.push_back(n);
    for (TreeNode *n : branches)
        tree_.Take(n);
}

void TocEditorModel::RemoveAll() {
    tree_.Clear();
}

std::optional<DropPlace> EntriesDropPlace(TreeNode *target, AttachMode mode) {
    if (!target || mode == AttachMode::None)
        return std::nullopt;
    switch (mode) {
    case AttachMode::AddChildLast:
        if (!target->parent)
            return DropPlace{DropPlace::Kind::LastChild, target};
        return DropPlace{DropPlace::Kind::Before, target};
    case AttachMode::InsertAfter:
        return DropPlace{DropPlace::Kind::After, target};
    default:
        return DropPlace{DropPlace::Kind::Before, target};
    }
}

DropPlace FilesDropPlace(TreeNode *target) {
    TreeNode *parent = target && target->parent ? target->parent : target;
    return DropPlace{DropPlace::Kind::LastChild, parent};
}

void TocEditorModel::DropEntries(TreeNode *target, AttachMode mode, DropEffect effect) {
    const std::optional<DropPlace> place = EntriesDropPlace(target, mode);
    if (!place)
        return;
    std::vector<TreeNode *> sources;
    for (TreeNode *n : tree_.SelectedNodes())
        if (!HasSelectedAncestor(n))
            sources.push_back(n);

    TreeNode *after = target; // insert-after keeps the sources' order
    for (TreeNode *src : sources) {
        std::unique_ptr<TreeNode> node;
        if (effect == DropEffect::Copy) {
            node = src->Clone();
            node->selected = false;
        } else {
            // A branch cannot move into itself.
            if (IsInBranch(target, src))
                continue;
            node = tree_.Take(src);
        }
        switch (place->kind) {
        case DropPlace::Kind::Before:
            tree_.Insert(target->parent, tree_.RowOf(target), std::move(node));
            break;
        case DropPlace::Kind::LastChild:
            tree_.Append(target, std::move(node));
            break;
        case DropPlace::Kind::After:
            after = tree_.Insert(after->parent, tree_.RowOf(after) + 1, std::move(node));
            break;
        }
    }
}

bool TocEditorModel::MoveSelected(Move move) {
    std::vector<TreeNode *> branches;
    for (TreeNode *n : tree_.SelectedNodes())
        if (!HasSelectedAncestor(n))
            branches.push_back(n);
    // Down and Out move the last first, so that neighbours keep their order.
    if (move == Move::Down || move == Move::Out)
        std::reverse(branches.begin(), branches.end());
    bool moved = false;
    for (TreeNode *n : branches) {
        NodeList &siblings = tree_.SiblingsOf(n);
        const std::size_t row = tree_.RowOf(n);
        switch (move) {
        case Move::Up:
        case Move::Down: {
            const bool up = move == Move::Up;
            if (up ? row == 0 : row + 1 >= siblings.size())
                break;
            const std::size_t other = up ? row - 1 : row + 1;
            if (siblings[other]->selected)
                break; // a block of selected entries moves as one or not at all
            std::swap(siblings[row], siblings[other]);
            moved = true;
            break;
        }
        case Move::In: {
            if (row == 0 || siblings[row - 1]->selected)
                break;
            TreeNode *newParent = siblings[row - 1].get();
            tree_.Append(newParent, tree_.Take(n));
            newParent->expanded = true;
            moved = true;
            break;
        }
        case Move::Out: {
            TreeNode *parent = n->parent;
            if (!parent)
                break;
            tree_.Insert(parent->parent, tree_.RowOf(parent) + 1, tree_.Take(n));
            moved = true;
            break;
        }
        }
    }
    return moved;
}

void TocEditorModel::DropFiles(const FileListModel &files, TreeNode *target,
                               const std::string &projectDir) {
    TreeNode *parent = FilesDropPlace(target).node;
    for (const TreeNode *n : files.tree().SelectedNodes()) {
        if (!n->IsFile() || n->checkState != CheckState::Checked)
            continue;
        const std::string ext = TypeText(n->data.Name);
        std::string label = n->data.Name;
        if (ext == ".HTM" || ext == ".HTML" || ext == ".html" || ext == ".htm")
            label = ExtractTitle(std::filesystem::u8path(n->data.FullPath), n->data.Name);
        AppendEntry(parent, label, RelativePagePath(n->data.FullPath, projectDir));
    }
}

std::optional<std::pair<std::string, std::string>> TocEditorModel::SelectedEntryTexts() const {
    const auto selected = tree_.SelectedNodes();
    if (selected.size() != 1)
        return std::nullopt;
    return std::make_pair(selected.front()->data.Name, selected.front()->data.FullPath);
}

bool TocEditorModel::SetSelectedLabel(const std::string &label) {
    const auto selected = tree_.SelectedNodes();
    if (selected.size() != 1)
        return false;
    selected.front()->data.Name = label;
    return true;
}

bool TocEditorModel::SetSelectedPath(const std::string &path) {
    const auto selected = tree_.SelectedNodes();
    if (selected.size() != 1)
        return false;
    selected.front()->data.FullPath = path;
    return true;
}

TocTree TocEditorModel::ConvertTocEditor() const {
    TocTree toc;
    TocNode *current = nullptr;
    tree_.ForEach([&](TreeNode &entry) {
        TocNode item;
        item.text = entry.data.Name;
        item.data = TocNodeData{entry.data.Name, entry.data.FullPath}.Pack();
        if (!entry.parent) {
            toc.roots.push_back(std::move(item));
            current = &toc.roots.back();
        } else if (current) {
            item.level = 1;
            current->children.push_back(std::move(item));
        }
    });
    return toc;
}

Bytes TocEditorModel::ConvertTocEditorStream() const {
    const TocStreamWriter writer([](const TocNode &) { return kTocNodeDataSize; });
    return writer.SaveTreeToStream(ConvertTocEditor());
}

Bytes TocEditorModel::SaveToStream() const {
    return SaveNodes(tree_, NodeRecord::WithoutType);
}

void TocEditorModel::LoadFromStream(BytesView stream) {
    LoadNodes(tree_, stream, NodeRecord::WithoutType, true, -1);
}

} // namespace ebook::compiler
