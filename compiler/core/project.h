#pragma once
// One open project: the record and both trees.
#include "compiler/core/file_list_model.h"
#include "compiler/core/project_record.h"
#include "compiler/core/toc_editor_model.h"

#include <string>

namespace ebook::compiler {

constexpr const char *kCompilerCaption = "Quirvo 电子书编译器 - V3.0";
// The main window's caption before any project exists.
constexpr const char *kStartCaption = " QUIRVO 电子书编译器 - 版本 3.0";

// The main window's caption with a project: the compiler's name, and the
// project file's name in brackets once the project has a file.
std::string CompilerCaption(const std::string &projectPath);

struct Project {
    ProjectRecord record;
    FileListModel files;                    // VST
    TocEditorModel toc;                     // VST2
    std::string caption = kCompilerCaption; // main window caption
};

} // namespace ebook::compiler
