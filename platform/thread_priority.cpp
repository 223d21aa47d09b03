#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ebook::platform {

// On Linux a thread id names one thread for setpriority, so this sets the
// nice value of the calling thread only, not of the whole process.
void LowerThisThreadPriority() {
    const auto self = static_cast<id_t>(syscall(SYS_gettid));
    setpriority(PRIO_PROCESS, self, 10);
}

} // namespace ebook::platform
