#include "platform/interrupts.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace ebook::platform {
namespace {

// The console calls its handlers on a thread of its own; they pass the
// request to Wait() through these.
std::atomic<int> gRequest{0};
HANDLE gArrived = nullptr;

int NumberOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
        return SIGINT;
    case CTRL_BREAK_EVENT:
        return SIGBREAK;
    default: // the console closes, the user logs off, the system shuts down
        return SIGTERM;
    }
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
    int expected = 0;
    gRequest.compare_exchange_strong(expected, NumberOf(event));
    SetEvent(gArrived);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT)
        return TRUE;
    // Returning ends the program at once: give the waiter the time the
    // system allows a closing console to end the build and tidy up; the
    // program ends before this runs out.
    Sleep(10000);
    return TRUE;
}

} // namespace

struct InterruptCatcher::State {};

InterruptCatcher::InterruptCatcher() : state_(nullptr) {
    gRequest = 0;
    if (gArrived)
        ResetEvent(gArrived);
    else
        gArrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    // The handler may still be running on the console's thread: the event
    // stays for it.
}

int InterruptCatcher::Wait(int milliseconds) {
    if (gArrived)
        WaitForSingleObject(gArrived, static_cast<DWORD>(milliseconds));
    return gRequest.load();
}

std::string InterruptName(int number) {
    switch (number) {
    case SIGINT:
        return "Ctrl+C";
    case SIGBREAK:
        return "Ctrl+Break";
    default:
        return "the console closed";
    }
}

} // namespace ebook::platform
