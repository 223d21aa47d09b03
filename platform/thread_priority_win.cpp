#include "platform/thread_priority.h"

#include <windows.h>

namespace ebook::platform {

void LowerThisThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST); }

} // namespace ebook::platform
