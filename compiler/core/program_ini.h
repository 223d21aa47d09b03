#pragma once
// The INI file next to the compiler program: the recent-projects list
// (section "MRU List") and the maker's addresses shown on the About page and
// in the Help menu (section "Links"), which a distributor may change.
#include "container/settings_text.h"

#include <filesystem>
#include <string>

namespace ebook::compiler {

// Where the compiler keeps these settings: QCompiler.ini in the user's
// configuration folder (`userConfigFolder`/Quirvo), so users do not share one
// list and an installed program need not write beside itself. A file from
// before, beside the program, is read once: copied there while the user has
// none. Beside the program when the user's folder cannot be made.
std::filesystem::path ProgramSettingsFile(const std::filesystem::path &programFolder,
                                          const std::filesystem::path &userConfigFolder);

// The file's settings; an empty document when it is missing or unreadable.
SettingsText ReadProgramIni(const std::filesystem::path &iniFile);

struct MakerLinks {
    std::string web = "https://www.quirvo.com/";
    std::string mail = "support@quirvo.com";
    std::string forum = "https://www.quirvo.com/forum/";
};

// Keys "web", "mail" and "forum" of section "Links"; defaults where absent or empty.
MakerLinks LoadMakerLinks(const std::filesystem::path &iniFile);

} // namespace ebook::compiler
