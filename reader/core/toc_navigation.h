#pragma once
// Back and Forward in table-of-contents order: every entry of the tree in
// depth-first order, collapsed branches included. Past either end the
// selection is cleared; the next press starts again at the first entry.
#include "treeview/toc_tree.h"

#include <optional>
#include <vector>

namespace ebook::reader {

// Entries of the tree in depth-first order (parents before their children).
std::vector<const TocNode *> TocOrder(const TocTree &tree);

// Position in TocOrder of the entry to select after Forward (listaNext) or
// Back (listaBack) with `current` selected; nullopt clears the selection.
// An empty tree keeps the selection as it is (returns `current`).
std::optional<std::size_t> TocNext(std::size_t count, std::optional<std::size_t> current);
std::optional<std::size_t> TocBack(std::size_t count, std::optional<std::size_t> current);

} // namespace ebook::reader
