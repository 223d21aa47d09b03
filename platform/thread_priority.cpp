#include "platform/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ebook::platform {

// A thread id names one thread for both calls, so only the calling thread
// changes, not the whole process. A nice value alone still takes a time
// slice from a waking window thread now and then (several milliseconds late
// on a 5 ms timer); an idle-class thread is preempted at once.
void LowerThisThreadPriority() {
    const auto self = static_cast<pid_t>(syscall(SYS_gettid));
    sched_param param{};
    if (sched_setscheduler(self, SCHED_IDLE, &param) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(self), 19);
}

} // namespace ebook::platform
