#pragma once
// The one way this program shares work out among threads: a number of
// workers, each running the same loop that takes the next piece of work from
// what they share, on the threads of a ThreadGroup.
#include <cstddef>
#include <functional>
#include <memory>

namespace ebook::platform {

// How many workers to run: `requested`, or one per core when 0, and never
// more than there are pieces of work (at least 1).
unsigned WorkerCount(unsigned requested, std::size_t pieces);

struct WorkerOptions {
    unsigned workers = 1;
    // The threads it starts run only when the processors have nothing else
    // to do (the calling thread is left as it is).
    bool lowPriority = false;
};

// Runs `work(worker)` on `options.workers` threads at once, the calling
// thread being worker 0, and returns when every one has returned. A thread
// the system refuses leaves the work to the others.
void RunWorkers(const WorkerOptions &options, const std::function<void(unsigned)> &work);

// Workers running in the background while the caller does something else
// (takes their results, for instance); joined by Join() or at the latest by
// the destructor.
class BackgroundWorkers {
  public:
    BackgroundWorkers(const WorkerOptions &options, std::function<void(unsigned)> work);
    ~BackgroundWorkers();
    BackgroundWorkers(const BackgroundWorkers &) = delete;
    BackgroundWorkers &operator=(const BackgroundWorkers &) = delete;

    // How many workers the system let start (0: the work will not be done).
    unsigned started() const { return started_; }
    // Waits for every worker to return.
    void Join();

  private:
    struct Threads;
    std::unique_ptr<Threads> threads_;
    unsigned started_ = 0;
};

} // namespace ebook::platform
