#pragma once
// The collation of the user's language that ebook-compile sorts names with:
// ICU's on POSIX (the window's QCollator sorts alike), the system's on Windows.
#include "compiler/core/name_collator.h"

#include <memory>

namespace ebook::cli {

std::shared_ptr<const compiler::NameCollator> UserNameCollator();

} // namespace ebook::cli
