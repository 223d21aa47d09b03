#pragma once
// Whole-file reads and writes. Relative paths are taken from the program's own
// folder (the working folder is never changed: that is process-wide state).
#include "container/bytes.h"

#include <filesystem>

namespace ebook {

// Throws FileError(CannotOpen/CannotRead) naming the file.
Bytes ReadFileBytes(const std::filesystem::path &file);

// Nothing happens for empty bytes (the file is neither created nor truncated).
// Writes to a temporary file beside the target and renames it into place, so a
// failed write leaves the old file (or no file) behind, never half a file.
// Throws FileError(CannotWrite) naming the file.
void WriteBytesToFile(BytesView bytes, const std::filesystem::path &file);

// WriteBytesToFile to folder/fileName; an empty folder means the program's folder.
void WriteBytesInFolder(BytesView bytes, const std::filesystem::path &fileName,
                        const std::filesystem::path &folder);

// The program's own folder; relative paths of the helpers above start here.
std::filesystem::path ProgramFolder();
// Resolves a relative path against ProgramFolder().
std::filesystem::path FromProgramFolder(const std::filesystem::path &file);

} // namespace ebook
