#pragma once
// Threads started for one piece of work and waited for together. On Windows
// they are the system's own threads: the standard library's come with a
// POSIX layer that the small reader has no use for.
#include <functional>
#include <memory>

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

} // namespace ebook::platform
