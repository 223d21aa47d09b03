#include "compiler/core/reader_target.h"

#include "compiler/core/output_name.h"
#include "compiler/core/project_record.h"

namespace ebook::compiler {

ReaderTarget TargetOf(const ProjectRecord &record) {
    return record.target.IsChecked(TargetSystem::Target_windows) ? ReaderTarget::Windows
                                                                 : ReaderTarget::Linux;
}

std::string TargetFileName(const std::string &name, ReaderTarget target) {
    if (target == ReaderTarget::Windows)
        return WithExeSuffix(name);
    const std::string exe = ".exe";
    const bool hasSuffix =
        name.size() > exe.size() && name.compare(name.size() - exe.size(), exe.size(), exe) == 0;
    return hasSuffix ? name.substr(0, name.size() - exe.size()) : name;
}

} // namespace ebook::compiler
