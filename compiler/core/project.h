#pragma once
// One open project: the record and both trees.
#include "compiler/core/file_list_model.h"
#include "compiler/core/project_record.h"
#include "compiler/core/toc_editor_model.h"

#include <string>

namespace ebook::compiler {

constexpr const char *kCompilerCaption = "Quirvo 电子书编译器 - V3.0";

struct Project {
    ProjectRecord record;
    FileListModel files;                    // VST
    TocEditorModel toc;                     // VST2
    std::string caption = kCompilerCaption; // main window caption
};

} // namespace ebook::compiler
