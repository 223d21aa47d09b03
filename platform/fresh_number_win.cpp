#include "platform/fresh_number.h"

#include <windows.h>

#include <ntsecapi.h>

namespace ebook::platform {

// The system's generator itself: the library's random device would bring
// the C runtime's wrapper of it, and more, into the reader.
unsigned FreshNumber() {
    unsigned number = 0;
    if (RtlGenRandom(&number, sizeof number))
        return number;
    // Never seen: the time, the process and a count still differ.
    static volatile LONG calls = 0;
    return unsigned(GetTickCount()) * 2654435761u ^ unsigned(GetCurrentProcessId()) << 16 ^
           unsigned(InterlockedIncrement(&calls));
}

} // namespace ebook::platform
