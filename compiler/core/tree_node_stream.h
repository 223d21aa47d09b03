#pragma once
// Both trees as saved tree streams. The user data is the node record's
// strings: Name, FullPath, TypeText, SizeText for the file list; Name,
// FullPath, SizeText for the TOC editor.
#include "compiler/core/tree_node.h"
#include "container/bytes.h"

#include <cstdint>

namespace ebook::compiler {

enum class NodeRecord { WithType, WithoutType };

Bytes SaveNodes(const Tree &tree, NodeRecord record);
// Replaces the tree only when the whole stream loads; every node gets
// `fileIndex`, and with `captionIsName` the caption chunk becomes Name.
// Throws SavedTreeError.
void LoadNodes(Tree &tree, BytesView stream, NodeRecord record, bool captionIsName,
               std::int32_t fileIndex);

} // namespace ebook::compiler
