#pragma once
// Threads started for one piece of work and waited for together, and the
// lock for what they share. On Windows they are the system's own: the
// Windows build of the standard library has no threads of its own (its POSIX
// build brings a POSIX layer that the small reader has no use for).
#include <functional>
#include <memory>
#include <mutex>

namespace ebook::platform {

// How many threads the processors run at once (at least 1).
unsigned ProcessorCount();

class ThreadGroup {
  public:
    ThreadGroup();
    // Waits for every thread.
    ~ThreadGroup();
    ThreadGroup(const ThreadGroup &) = delete;
    ThreadGroup &operator=(const ThreadGroup &) = delete;

    // Runs `work` on a new thread; false when the system refuses one, so
    // work that the threads share out among themselves goes on with fewer.
    bool Start(std::function<void()> work);
    // Waits until every thread started so far has returned.
    void JoinAll();

  private:
    struct Threads;
    std::unique_ptr<Threads> threads_;
};

#ifdef _WIN32
// Taken with std::lock_guard, as std::mutex is.
class Mutex {
  public:
    Mutex() = default;
    Mutex(const Mutex &) = delete;
    Mutex &operator=(const Mutex &) = delete;
    void lock();
    void unlock();

  private:
    void *lock_ = nullptr; // an SRWLOCK, which starts as zero
};
#else
using Mutex = std::mutex;
#endif

} // namespace ebook::platform
