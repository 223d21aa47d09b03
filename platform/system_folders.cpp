#include "platform/system_folders.h"

#include "platform/folder_operation.h"

#include <fstream>
#include <string>

namespace ebook::platform {

namespace fs = std::filesystem;

namespace {
// Mount points in /proc/self/mountinfo write blanks and the like as \040.
std::string UnescapeMountPath(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
            out += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                     (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

fs::path VolumeRootOf(const fs::path &file) {
    std::error_code ec;
    fs::path absolute = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec || absolute.empty())
        return "/";
    std::ifstream mounts("/proc/self/mountinfo");
    fs::path best = "/";
    std::size_t bestLength = 1;
    std::string line;
    while (std::getline(mounts, line)) {
        // Fields: id parent major:minor root mount-point ...
        std::size_t pos = 0;
        for (int field = 0; field < 4 && pos != std::string::npos; ++field)
            pos = line.find(' ', pos + 1);
        if (pos == std::string::npos)
            continue;
        const std::size_t end = line.find(' ', pos + 1);
        const fs::path mountPoint = UnescapeMountPath(line.substr(pos + 1, end - pos - 1));
        const std::string text = mountPoint.string();
        if (text.size() > bestLength && IsLexicallyInside(absolute, mountPoint)) {
            best = mountPoint;
            bestLength = text.size();
        }
    }
    return best;
}

fs::path SystemFolder() {
    return "/usr/share";
}

char WindowsDriveLetter() {
    return '/';
}

} // namespace ebook::platform
