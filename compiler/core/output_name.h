#pragma once
// Where a build writes its eBook, and the small rules of the compile page
// around the output file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ebook::compiler {

struct ProjectRecord;

// Appends ".exe" unless the name already ends in exactly ".exe" (letter
// case included: "MyBook.EXE" becomes "MyBook.EXE.exe").
std::string WithExeSuffix(const std::string &name);

// The output folder: vSave_dir, or `defaultFolder` when it is empty.
std::filesystem::path OutputFolder(const ProjectRecord &record,
                                   const std::filesystem::path &defaultFolder);
// Output folder + output file name as the project's target names it
// (TargetFileName).
std::filesystem::path OutputPath(const ProjectRecord &record,
                                 const std::filesystem::path &defaultFolder);
// Where an eBook goes when the project names no output folder: beside the
// project file, or `fallback` for a project never saved.
std::filesystem::path DefaultOutputFolder(const ProjectRecord &record,
                                          const std::filesystem::path &fallback);

// Vcompile_fileChange: the Run action is enabled exactly when a file exists at
// the output path.
bool RunProjectEnabled(const ProjectRecord &record, const std::filesystem::path &defaultFolder);

// Size in KB rounded to the nearest whole number (halves to the even
// neighbour) + " KB". Throws FileError when the file cannot be opened.
std::string FileSizeText(const std::filesystem::path &file);
std::string SizeInKbText(std::uintmax_t bytes);

// SaveOutputFileClick after the dialog. `chosen` is the confirmed file, or
// nullopt when the dialog was cancelled. A folder that is the project folder
// or lies inside it is refused with the returned warning and nothing changes;
// otherwise Vcompile_file and vSave_dir (with a trailing "/") take the choice.
// Unless refused, the target's naming rule is applied to Vcompile_file.
std::optional<std::string>
ApplyOutputFileChoice(ProjectRecord &record, const std::optional<std::filesystem::path> &chosen);
constexpr const char *kOutputInsideProject =
    "您不可以将编译后的电子书保存到源目录中，请选择另外一个目录来保存编译后的电子书。";
// Filters of the output-file dialog, for Windows and for Linux eBooks.
constexpr const char *kOutputFilter = "应用程序 (*.exe)   |*.exe";
constexpr const char *kLinuxOutputFilter = "电子书程序 (*)|*";

} // namespace ebook::compiler
