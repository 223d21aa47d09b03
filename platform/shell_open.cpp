#include "platform/shell_open.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ebook::platform {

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

} // namespace ebook::platform
