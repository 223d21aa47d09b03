#pragma once
// The requests to stop that reach a console program from outside: SIGINT,
// SIGTERM and SIGHUP on POSIX; Ctrl+C, Ctrl+Break and closing the console
// window (or logging off) on Windows. Each is numbered as its signal, so a
// program ends with 128 + that number on both systems.
#include <string>

namespace ebook::platform {

class InterruptCatcher {
  public:
    // Takes the requests over from the system's default (ending the program
    // at once). On POSIX it blocks the signals in the calling thread, so
    // create it before the threads that must leave them to Wait().
    InterruptCatcher();
    // Gives the requests back to the default; one that came too late for
    // Wait() is dropped.
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;

    // Waits up to `milliseconds` for a request: its number, 0 when none came.
    int Wait(int milliseconds);

  private:
    struct State;
    State *state_;
};

// The request's name for a message ("Interrupt", "Ctrl+C").
std::string InterruptName(int number);

} // namespace ebook::platform
