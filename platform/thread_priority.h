#pragma once
// Background work that must not slow the window down.

namespace ebook::platform {

// Lowers the calling thread's scheduling priority for the rest of its life,
// so that the user-interface thread (and other programs) go first. Best
// effort: nothing happens where the system refuses.
void LowerThisThreadPriority();

} // namespace ebook::platform
