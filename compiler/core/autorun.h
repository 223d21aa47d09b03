#pragma once
// autorun.inf beside an eBook on a disc.
#include "container/bytes.h"

#include <filesystem>
#include <string>

namespace ebook::compiler {

// "[AutoRun]" and "OPEN=" + the eBook's file name, each line ending in CR LF.
Bytes AutorunText(const std::string &outputFileName);
// Writes autorun.inf into the folder, replacing an old one. Throws FileError.
void WriteAutorun(const std::filesystem::path &folder, const std::string &outputFileName);

} // namespace ebook::compiler
