/*
 * Windows form of Delay on GetTickCount64. Negative delays count as zero, and without a pump the
 * remainder is slept in a single call.
 */
#include "platform/delay.h"

#include <windows.h>

#include <algorithm>

namespace ebook::platform {

void Delay(int milliseconds, const MessagePump &pump) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(std::max(milliseconds, 0));
    for (;;) {
        if (pump)
            pump();
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        Sleep(DWORD(pump ? std::min<ULONGLONG>(end - now, 5) : end - now));
    }
}

} // namespace ebook::platform
