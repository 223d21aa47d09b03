#pragma once
// The program icon of a built eBook.
#include "compiler/core/icon_file.h"
#include "container/bytes.h"

#include <filesystem>
#include <string>

namespace ebook::compiler {

// Throws IconError(NotIconFile, name + " 不是图标文件。") unless the name's
// extension is exactly ".ico".
void CheckIconFileName(const std::string &name);

// An icon file read and checked against the reader program before a build
// writes anything, so that a build never reports success and then an icon
// error.
struct CheckedIcon {
    std::filesystem::path file;
    Bytes ico;
    IconImage image;
    bool linuxReader = false;
};

// Reads the icon file (a regular file only) and checks that it fits the
// reader: any icon for a Linux reader; for a Windows reader one whose
// 256-colour 32 x 32 image has the size of the reader's icon image ID 1.
// `programName` names the eBook in messages. Throws IconError or FileError.
CheckedIcon CheckEbookIcon(BytesView reader, const std::filesystem::path &iconFile,
                           const std::string &programName);
// The block a Linux reader's eBook ends with to carry its icon (ICON.QVOC).
Bytes IconBlock(const CheckedIcon &icon);
// Writes the icon image over the Windows reader's icon in `ebook` in place
// (its size is unchanged). False, file unchanged, when the temporary icon
// file cannot be written. Throws IconError or FileError.
bool PatchEbookIcon(const CheckedIcon &icon, const std::filesystem::path &ebook);

// Gives the eBook at `output` the icon in `iconFile`.
// A Windows reader: the 32 x 32 image of the icon, turned into 256 colours,
// overwrites the program's icon image ID 1 (ReplaceIconResource). A Linux
// reader has no icon resource: the icon file travels as the data block
// ICON.QVOC at the end of the eBook, and the reader shows it as its window
// icon. Returns false (output unchanged) when the temporary icon file cannot
// be written; throws IconError or FileError, output unchanged, otherwise.
bool ReplaceEbookIcon(const std::filesystem::path &output, const std::filesystem::path &iconFile);

} // namespace ebook::compiler
