#include "compiler/cli/cli_text.h"

#include "compiler/core/build_pipeline.h"
#include "compiler/core/output_name.h"
#include "compiler/core/project_file.h"

#include <cstdlib>
#include <utility>

namespace ebook::cli {

namespace {

using namespace ebook::compiler;

// Chinese text (with %1, %2 where names go) and its English form.
const std::pair<const char *, const char *> kTexts[] = {
    {kStatusChecking, "checking the files..."},
    {kStatusWorking, "building the eBook..."},
    {kStatusDone, "eBook created"},
    {kStatusNotDone, "no eBook created"},
    {kStatusCancelled, "cancelled"},
    {kNoFolderMessage, "the project has no project folder"},
    {kNoHomePageMessage, "the project has no home page and no table of contents"},
    {kOutputInsideProject, "the eBook cannot be written into the project folder it is built from"},
    {kNotAProjectFile, "not a project file: it holds no project settings"},
    {kEmptyProjectFile, "not a project file: the file is empty"},
    {kOldProjectFile, "written by an old version that this version cannot read"},
    {kNewerProjectFile, "written by a newer version; this version cannot read it"},
    {kBlockTooLarge, "it is larger than any project holds"},
    {kBlockNotInflating, "its data cannot be decompressed"},
    {kProjectFolderMissing, "the project folder %1 does not exist"},
    {kHomePageMissing,
     "the home page %1 would not be in the eBook: the file does not exist, or it is not "
     "checked in the file list"},
    {kDamagedProjectFile, "the file is damaged: its block %1 cannot be read: %2"},
    {"%1 不是图标文件。", "%1 is not an icon file (.ico)"},
};

// The parts `text` has where `pattern` has %1 and %2, if it matches.
bool Match(const std::string &pattern, const std::string &text, std::string parts[2]) {
    const auto one = pattern.find("%1");
    if (one == std::string::npos)
        return pattern == text;
    const auto two = pattern.find("%2");
    const std::string head = pattern.substr(0, one);
    const std::string middle =
        two == std::string::npos ? std::string() : pattern.substr(one + 2, two - one - 2);
    const std::string tail = pattern.substr((two == std::string::npos ? one : two) + 2);
    if (text.size() < head.size() + middle.size() + tail.size() || text.rfind(head, 0) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string inner = text.substr(head.size(), text.size() - head.size() - tail.size());
    if (two == std::string::npos) {
        parts[0] = inner;
        return true;
    }
    const auto split = inner.rfind(middle);
    if (split == std::string::npos)
        return false;
    parts[0] = inner.substr(0, split);
    parts[1] = inner.substr(split + middle.size());
    return true;
}

void Put(std::string &text, const char *place, const std::string &value) {
    const auto at = text.find(place);
    if (at != std::string::npos)
        text.replace(at, 2, value);
}

} // namespace

bool ChineseLocale() {
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return std::string(value).rfind("zh", 0) == 0;
    }
    return false;
}

std::string CliText(const std::string &text) {
    return CliText(text, ChineseLocale());
}

std::string CliText(const std::string &text, bool chinese) {
    if (chinese)
        return text;
    for (const auto &[source, english] : kTexts) {
        std::string parts[2];
        if (!Match(source, text, parts))
            continue;
        std::string out = english;
        // A part may be a known text itself (why a block is damaged).
        Put(out, "%1", CliText(parts[0], false));
        Put(out, "%2", CliText(parts[1], false));
        return out;
    }
    return text;
}

} // namespace ebook::cli
