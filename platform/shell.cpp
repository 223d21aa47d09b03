#include "platform/shell.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ebook::platform {

namespace fs = std::filesystem;

void ShellOpen(const std::string &target) {
    if (target.empty())
        return;
    // QUIRVO_OPENER names another opener (tests use a recording script).
    const char *opener = std::getenv("QUIRVO_OPENER");
    const std::string program = opener && *opener ? opener : "xdg-open";
    // A leading "-" would be taken as an option of the opener.
    const std::string argument = target[0] == '-' ? "./" + target : target;
    std::vector<char *> argv = {const_cast<char *>(program.c_str()),
                                const_cast<char *>(argument.c_str()), nullptr};

    // Double fork: the opener is adopted by init, so no zombie is left behind
    // and the caller never waits for the desktop.
    const pid_t child = ::fork();
    if (child < 0)
        return;
    if (child == 0) {
        if (::fork() == 0) {
            ::setsid();
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0) {
                ::dup2(null, 0);
                ::dup2(null, 1);
                if (null > 2)
                    ::close(null);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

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
