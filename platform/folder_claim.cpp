#include "platform/folder_claim.h"

#include "platform/folder_operation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

namespace ebook::platform {

namespace fs = std::filesystem;

// The mark is a file locked with flock: the lock goes with the process.
bool FolderClaim::Claim(const Path &folder) {
    Release();
    const int fd =
        open((folder / kClaimMarkName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

void FolderClaim::Release() {
    if (handle_ != -1)
        close(static_cast<int>(handle_));
    handle_ = -1;
}

int SweepAbandonedFolders(const Path &parent, std::string_view prefix) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0 || !it->is_directory(ec) ||
            it->is_symlink(ec))
            continue;
        const int fd = open((it->path() / kClaimMarkName).c_str(),
                            O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        const bool abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        if (abandoned && DeleteFolder(it->path()))
            ++removed;
    }
    return removed;
}

} // namespace ebook::platform
