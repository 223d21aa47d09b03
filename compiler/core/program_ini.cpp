#include "compiler/core/program_ini.h"

#include "container/errors.h"
#include "container/file_io.h"

#include <system_error>

namespace ebook::compiler {

namespace fs = std::filesystem;

SettingsText ReadProgramIni(const fs::path &iniFile) {
    std::error_code ec;
    if (!fs::exists(iniFile, ec))
        return {};
    try {
        return SettingsText::Parse(ReadFileBytes(iniFile));
    } catch (const FileError &) {
        return {}; // an unreadable file reads like a missing one
    }
}

MakerLinks LoadMakerLinks(const fs::path &iniFile) {
    const SettingsText ini = ReadProgramIni(iniFile);
    MakerLinks links;
    for (auto [key, value] : {std::pair{"web", &links.web}, std::pair{"mail", &links.mail},
                              std::pair{"forum", &links.forum}}) {
        const std::string text = ini.ReadString("Links", key, "");
        if (!text.empty())
            *value = text;
    }
    return links;
}

} // namespace ebook::compiler
