#include "platform/worker_pool.h"

#include "platform/thread_group.h"
#include "platform/thread_priority.h"

#include <algorithm>

namespace ebook::platform {
namespace {

// Starts workers `first` to `options.workers - 1` on `group`; how many
// started.
unsigned StartWorkers(ThreadGroup &group, unsigned first, const WorkerOptions &options,
                      const std::function<void(unsigned)> &work) {
    unsigned started = 0;
    for (unsigned worker = first; worker < options.workers; ++worker)
        started += group.Start([&work, worker, low = options.lowPriority] {
            if (low)
                LowerThisThreadPriority();
            work(worker);
        });
    return started;
}

} // namespace

unsigned WorkerCount(unsigned requested, std::size_t pieces) {
    const unsigned wanted = requested ? requested : ProcessorCount();
    return unsigned(std::max<std::size_t>(1, std::min<std::size_t>(wanted, pieces)));
}

void RunWorkers(const WorkerOptions &options, const std::function<void(unsigned)> &work) {
    ThreadGroup group;
    StartWorkers(group, 1, options, work);
    work(0);
    group.JoinAll();
}

struct BackgroundWorkers::Threads {
    std::function<void(unsigned)> work;
    ThreadGroup group;
};

BackgroundWorkers::BackgroundWorkers(const WorkerOptions &options,
                                     std::function<void(unsigned)> work)
    : threads_(std::make_unique<Threads>()) {
    threads_->work = std::move(work);
    started_ = StartWorkers(threads_->group, 0, options, threads_->work);
}

BackgroundWorkers::~BackgroundWorkers() {
    Join();
}

void BackgroundWorkers::Join() {
    threads_->group.JoinAll();
}

} // namespace ebook::platform
