#pragma once
// The program icon of a built eBook.
#include <filesystem>
#include <string>

namespace ebook::compiler {

// Throws IconError(NotIconFile, name + " 不是图标文件。") unless the name's
// extension is exactly ".ico".
void CheckIconFileName(const std::string &name);

// Gives the eBook at `output` the icon in `iconFile`.
// A Windows reader: the 32 x 32 image of the icon, turned into 256 colours,
// overwrites the program's icon image ID 1 (ReplaceIconResource). A Linux
// reader has no icon resource: the icon file travels as the data block
// ICON.QVOC at the end of the eBook, and the reader shows it as its window
// icon. Returns false (output unchanged) when the temporary icon file cannot
// be written; throws IconError or FileError, output unchanged, otherwise.
bool ReplaceEbookIcon(const std::filesystem::path &output, const std::filesystem::path &iconFile);

} // namespace ebook::compiler
