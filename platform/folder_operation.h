#pragma once
// Whole-folder operations, named as the Windows shell names them; Linux gives
// them their nearest meaning.
#include "platform/path.h"

#include <string>

namespace ebook::platform {

// "DELETE", "COPY", "MOVE" or "RENAME" on a folder. Never throws; false on any
// failure, and false without doing anything when the source is not an
// existing folder. Paths of any length are accepted.
bool ShellFileOperation(const std::string &operation, const Path &source, const Path &destination,
                        bool renameOnCollision, bool noConfirmation, bool simpleProgress,
                        bool silent);

// True when `inner` is `outer` or lies below it, comparing the components as
// written (no links are followed).
bool IsLexicallyInside(const Path &inner, const Path &outer);

// Removes a folder with all its contents; false on failure.
bool DeleteFolder(const Path &folder);

} // namespace ebook::platform
