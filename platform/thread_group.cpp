#include "platform/thread_group.h"

#include <system_error>
#include <thread>
#include <vector>

namespace ebook::platform {

struct ThreadGroup::Threads {
    std::vector<std::thread> running;
};

unsigned ProcessorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count ? count : 1;
}

ThreadGroup::ThreadGroup() : threads_(std::make_unique<Threads>()) {}

ThreadGroup::~ThreadGroup() {
    JoinAll();
}

bool ThreadGroup::Start(std::function<void()> work) {
    try {
        threads_->running.emplace_back(std::move(work));
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

void ThreadGroup::JoinAll() {
    for (std::thread &thread : threads_->running)
        thread.join();
    threads_->running.clear();
}

} // namespace ebook::platform
