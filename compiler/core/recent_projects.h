#pragma once
// The recent-projects list: paths, most recent first, kept in an INI file
// next to the program (section "MRU List", keys "1".."MaxFiles").
#include <filesystem>
#include <string>
#include <vector>

namespace ebook::compiler {

class RecentProjects {
  public:
    // `iniFile` is the program's path with the extension ".ini".
    explicit RecentProjects(std::filesystem::path iniFile, unsigned maxFiles = 4);
    // The INI file of a program in `folder` named `programName`.
    static std::filesystem::path IniFileFor(const std::filesystem::path &folder,
                                            const std::string &programName = "QCompiler");

    unsigned MaxFiles() const { return maxFiles_; }
    // Clamped to 1..8; the list is cut to the new size.
    void SetMaxFiles(unsigned n);
    const std::vector<std::string> &Files() const { return files_; }

    // Empty list when the file is missing; stops at the first missing or
    // empty key.
    void Load();
    // Writes keys 1..MaxFiles (empty for places without an entry). False when
    // the file cannot be written.
    bool Save() const;

    // Puts the path first (an entry equal without regard to case is moved and
    // takes the new spelling); returns false when it already was first.
    bool Add(const std::string &path);
    void Remove(std::size_t index);

    struct Choice {
        bool open = false; // the file exists: open `path`
        std::string path;
        std::string message; // the file is gone: this text is shown, the entry dropped
    };
    // An entry picked from the menu. Out of range gives a Choice doing nothing.
    Choice Choose(std::size_t index);
    // "文件...", the path in double quotes and "已经不存在了。", one per line.
    static std::string MissingFileMessage(const std::string &path);

  private:
    std::filesystem::path iniFile_;
    unsigned maxFiles_;
    std::vector<std::string> files_;
};

} // namespace ebook::compiler
