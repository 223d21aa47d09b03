#include "compiler/core/autorun.h"

#include "container/file_io.h"

namespace ebook::compiler {

Bytes AutorunText(const std::string &outputFileName) {
    return "[AutoRun]\r\nOPEN=" + outputFileName + "\r\n";
}

void WriteAutorun(const std::filesystem::path &folder, const std::string &outputFileName) {
    WriteBytesInFolder(AutorunText(outputFileName), "autorun.inf", folder);
}

} // namespace ebook::compiler
