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

#ifndef _WIN32
// For a program whose event loop watches descriptors (the reader's window):
// from now on each request calls `onRequest` in the signal handler (it must
// be safe there: set a flag, no more) and writes its number into a
// non-blocking, close-on-exec pipe. Returns the pipe's read end for the loop
// to watch, or -1 when no pipe could be made (the requests then keep their
// default). Once per program.
int CatchInterruptsIntoPipe(void (*onRequest)());
// Empties the pipe: the number of the last request waiting in it, 0 when none.
int TakeInterrupts(int readEnd);
#endif

} // namespace ebook::platform
