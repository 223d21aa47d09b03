#pragma once
// The INI file next to the compiler program: the recent-projects list
// (section "MRU List") and the maker's addresses shown on the About page and
// in the Help menu (section "Links"), which a distributor may change.
#include "container/settings_text.h"

#include <filesystem>
#include <string>

namespace ebook::compiler {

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
