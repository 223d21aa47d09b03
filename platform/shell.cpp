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

namespace {

std::string Upper(std::string text) {
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool IsLexicallyInside(const fs::path &a, const fs::path &b) {
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai) {
        if (bi->empty())
            continue; // trailing separator
        if (ai == a.end() || *ai != *bi)
            return false;
    }
    return true;
}

bool IsInside(const fs::path &inner, const fs::path &outer) {
    return IsLexicallyInside(fs::weakly_canonical(inner), fs::weakly_canonical(outer));
}

// "name (2)", "name (3)" ... beside `target`, the first one that is free.
fs::path FreeName(const fs::path &target) {
    for (int n = 2;; ++n) {
        fs::path candidate = target;
        candidate += " (" + std::to_string(n) + ")";
        if (!fs::exists(fs::symlink_status(candidate)))
            return candidate;
    }
}

// Where a folder copied or moved to `destination` ends up: into it when it is
// an existing folder, else under that name.
fs::path PlaceFor(const fs::path &source, const fs::path &destination) {
    return fs::is_directory(destination) ? destination / source.filename() : destination;
}

bool CopyFolder(const fs::path &source, const fs::path &target) {
    if (IsInside(target, source))
        return false; // a copy into itself would never end
    fs::copy(source, target,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing |
                 fs::copy_options::copy_symlinks);
    return true;
}

bool MoveFolder(const fs::path &source, const fs::path &target) {
    if (!fs::exists(fs::symlink_status(target))) {
        std::error_code ec;
        fs::rename(source, target, ec);
        if (!ec)
            return true;
    }
    // Another volume, or merging into an existing folder.
    if (!CopyFolder(source, target))
        return false;
    fs::remove_all(source);
    return true;
}

} // namespace

bool ShellFileOperation(const std::string &operation, const fs::path &source,
                        const fs::path &destination, bool renameOnCollision, bool noConfirmation,
                        bool simpleProgress, bool silent) {
    // There are no confirmation or progress dialogs to show or hide here.
    (void)noConfirmation;
    (void)simpleProgress;
    (void)silent;
    try {
        std::error_code ec;
        if (source.empty() || !fs::is_directory(source, ec))
            return false;
        const std::string op = Upper(operation);
        if (op == "DELETE") {
            fs::remove_all(source);
            return true;
        }
        if (destination.empty())
            return false;
        if (op == "COPY" || op == "MOVE") {
            fs::path target = PlaceFor(source, destination);
            if (renameOnCollision && fs::exists(fs::symlink_status(target)))
                target = FreeName(target);
            return op == "COPY" ? CopyFolder(source, target) : MoveFolder(source, target);
        }
        if (op == "RENAME") {
            fs::path target = destination.has_parent_path()
                                  ? destination
                                  : source.parent_path() / destination;
            if (fs::exists(fs::symlink_status(target))) {
                if (!renameOnCollision)
                    return false;
                target = FreeName(target);
            }
            fs::rename(source, target);
            return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

bool DeleteFolder(const fs::path &folder) {
    return ShellFileOperation("DELETE", folder, {}, false, true, false, true);
}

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

void Delay(int milliseconds, const MessagePump &pump) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (!pump) {
        std::this_thread::sleep_until(end);
        return;
    }
    for (;;) {
        pump();
        const auto now = Clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::milliseconds(5)));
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

fs::path SystemFolder() { return "/usr/share"; }

char WindowsDriveLetter() { return '/'; }

} // namespace ebook::platform
