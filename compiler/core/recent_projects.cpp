#include "compiler/core/recent_projects.h"

#include "compiler/core/program_ini.h"
#include "container/errors.h"
#include "container/file_io.h"
#include "container/settings_text.h"
#include "platform/ascii.h"

#include <algorithm>
#include <system_error>

namespace ebook::compiler {

namespace fs = std::filesystem;

namespace {

constexpr const char *kSection = "MRU List";

unsigned Clamp(unsigned n) {
    return n == 0 ? 1 : std::min(n, 8u);
}

} // namespace

RecentProjects::RecentProjects(fs::path iniFile, unsigned maxFiles)
    : iniFile_(std::move(iniFile)), maxFiles_(Clamp(maxFiles)) {}

fs::path RecentProjects::IniFileFor(const fs::path &folder, const std::string &programName) {
    return folder / (fs::path(programName).replace_extension(".ini"));
}

void RecentProjects::SetMaxFiles(unsigned n) {
    maxFiles_ = Clamp(n);
    if (files_.size() > maxFiles_)
        files_.resize(maxFiles_);
}

void RecentProjects::Load() {
    files_.clear();
    const SettingsText ini = ReadProgramIni(iniFile_);
    for (unsigned n = 1; n <= maxFiles_; ++n) {
        const std::string path = ini.ReadString(kSection, std::to_string(n), "");
        if (path.empty())
            break;
        files_.push_back(path);
    }
}

bool RecentProjects::Save() const {
    // The file's other sections (the maker's addresses) stay as they are.
    SettingsText ini = ReadProgramIni(iniFile_);
    for (unsigned n = 1; n <= maxFiles_; ++n)
        ini.WriteString(kSection, std::to_string(n),
                        n <= files_.size() ? files_[n - 1] : std::string());
    try {
        WriteBytesToFile(ini.Text(), iniFile_);
        return true;
    } catch (const FileError &) {
        return false;
    }
}

bool RecentProjects::Add(const std::string &path) {
    const auto it = std::find_if(files_.begin(), files_.end(), [&](const std::string &f) {
        return platform::EqualsIgnoringCase(f, path);
    });
    if (it == files_.begin() && it != files_.end())
        return false;
    if (it != files_.end())
        files_.erase(it);
    files_.insert(files_.begin(), path);
    if (files_.size() > maxFiles_)
        files_.resize(maxFiles_);
    return true;
}

void RecentProjects::Remove(std::size_t index) {
    if (index < files_.size())
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
}

RecentProjects::Choice RecentProjects::Choose(std::size_t index) {
    Choice choice;
    if (index >= files_.size())
        return choice;
    const std::string path = files_[index];
    std::error_code ec;
    if (fs::exists(path, ec)) {
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
        files_.insert(files_.begin(), path);
        choice.open = true;
        choice.path = path;
    } else {
        choice.message = MissingFileMessage(path);
        Remove(index);
    }
    return choice;
}

std::string RecentProjects::MissingFileMessage(const std::string &path) {
    return "文件...\n\"" + path + "\"\n已经不存在了。";
}

} // namespace ebook::compiler
