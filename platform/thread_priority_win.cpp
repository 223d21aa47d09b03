#include "platform/thread_priority.h"

#include <windows.h>

namespace ebook::platform {

void LowerThisThreadPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
}

} // namespace ebook::platform
