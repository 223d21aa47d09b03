#include "compiler/core/project.h"

#include <filesystem>

namespace ebook::compiler {

std::string CompilerCaption(const std::string &projectPath) {
    if (projectPath.empty())
        return kCompilerCaption;
    return std::string(kCompilerCaption) + "  [" +
           std::filesystem::path(projectPath).filename().string() + "]";
}

} // namespace ebook::compiler
