#include "compiler/core/program_ini.h"

#include "container/errors.h"
#include "container/file_io.h"

#include <system_error>

namespace ebook::compiler {

namespace fs = std::filesystem;

fs::path ProgramSettingsFile(const fs::path &programFolder, const fs::path &userConfigFolder) {
    const fs::path old = programFolder / "QCompiler.ini";
    const fs::path folder = userConfigFolder / "Quirvo";
    const fs::path file = folder / "QCompiler.ini";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec))
        return old;
    if (!fs::exists(file, ec) && fs::is_regular_file(old, ec))
        fs::copy_file(old, file, ec); // a failed copy starts the user afresh
    return file;
}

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
