/*
 * Waits on steady_clock until a deadline. With a pump, it calls the pump at least once, even for a
 * zero delay, and then again after each sleep of at most 5 ms until the deadline passes.
 */
#include "platform/delay.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ebook::platform {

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
        std::this_thread::sleep_for(
            std::min<Clock::duration>(end - now, std::chrono::milliseconds(5)));
    }
}

} // namespace ebook::platform
