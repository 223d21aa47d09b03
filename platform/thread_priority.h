#pragma once
// Background work that must not slow the window down.

namespace ebook::platform {

// Lets the calling thread run only when the processors have nothing else to
// do (Linux: SCHED_IDLE, else the lowest nice value; Windows: the idle
// priority), for the rest of its life: an unprivileged thread cannot come
// back. Never wait on such a thread from the window thread while the machine
// may be busy. Best effort: nothing happens where the system refuses.
void LowerThisThreadPriority();

} // namespace ebook::platform
