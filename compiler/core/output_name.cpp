#include "compiler/core/output_name.h"

#include "compiler/core/project_record.h"
#include "compiler/core/reader_target.h"
#include "container/errors.h"

#include <system_error>

namespace ebook::compiler {

namespace {

constexpr std::string_view kExe = ".exe";

std::string WithoutTrailingSlash(std::string folder) {
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace

std::string WithExeSuffix(const std::string &name) {
    const bool hasSuffix = name.size() >= kExe.size() &&
                           name.compare(name.size() - kExe.size(), kExe.size(), kExe) == 0;
    return hasSuffix ? name : name + std::string(kExe);
}

std::filesystem::path OutputFolder(const ProjectRecord &record,
                                   const std::filesystem::path &defaultFolder) {
    return record.vSave_dir.empty() ? defaultFolder : std::filesystem::u8path(record.vSave_dir);
}

std::filesystem::path OutputPath(const ProjectRecord &record,
                                 const std::filesystem::path &defaultFolder) {
    return OutputFolder(record, defaultFolder) /
           std::filesystem::u8path(TargetFileName(record.Vcompile_file, TargetOf(record)));
}

std::filesystem::path DefaultOutputFolder(const ProjectRecord &record,
                                          const std::filesystem::path &fallback) {
    return record.projectPath.empty() ? fallback : record.projectPath.parent_path();
}

bool RunProjectEnabled(const ProjectRecord &record, const std::filesystem::path &compilerFolder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(OutputPath(record, compilerFolder), ec);
}

std::string SizeInKbText(std::uintmax_t bytes) {
    std::uintmax_t kb = bytes / 1024;
    const std::uintmax_t rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && kb % 2 == 1))
        ++kb;
    return std::to_string(kb) + " KB";
}

std::string FileSizeText(const std::filesystem::path &file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        throw FileError(ErrorKind::CannotOpen, "cannot open file " + file.string());
    return SizeInKbText(size);
}

std::optional<std::string>
ApplyOutputFileChoice(ProjectRecord &record, const std::optional<std::filesystem::path> &chosen) {
    if (chosen) {
        const std::string folder = WithoutTrailingSlash(chosen->parent_path().string());
        const std::string project = WithoutTrailingSlash(record.vproject_dir);
        const bool inside = !record.vproject_dir.empty() &&
                            (folder == project || folder.rfind(project + "/", 0) == 0);
        if (inside)
            return std::string(kOutputInsideProject);
        record.Vcompile_file = chosen->filename().string();
        record.vSave_dir = folder + "/";
    }
    record.Vcompile_file = TargetFileName(record.Vcompile_file, TargetOf(record));
    return std::nullopt;
}

} // namespace ebook::compiler
