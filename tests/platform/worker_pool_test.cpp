#include "platform/worker_pool.h"

#include "platform/thread_group.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace ebook::platform {
namespace {

TEST(WorkerCountTest, RequestedOrOnePerCoreButNoMoreThanThePieces) {
    EXPECT_EQ(WorkerCount(3, 10), 3u);
    EXPECT_EQ(WorkerCount(3, 2), 2u);
    EXPECT_EQ(WorkerCount(5, 0), 1u);
    EXPECT_EQ(WorkerCount(0, 1000), std::min(ProcessorCount(), 1000u));
}

TEST(RunWorkersTest, EveryWorkerRunsOnceAndTheCallerIsWorkerZero) {
    std::mutex mutex;
    std::multiset<unsigned> ran;
    std::thread::id zero;
    WorkerOptions options;
    options.workers = 4;
    RunWorkers(options, [&](unsigned worker) {
        std::lock_guard<std::mutex> lock(mutex);
        ran.insert(worker);
        if (worker == 0)
            zero = std::this_thread::get_id();
    });
    EXPECT_EQ(ran, (std::multiset<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(zero, std::this_thread::get_id());
}

TEST(BackgroundWorkersTest, RunBesideTheCallerUntilJoined) {
    std::atomic<bool> release{false};
    std::atomic<int> finished{0};
    WorkerOptions options;
    options.workers = 2;
    BackgroundWorkers workers(options, [&](unsigned) {
        while (!release)
            std::this_thread::yield();
        ++finished;
    });
    EXPECT_EQ(workers.started(), 2u);
    EXPECT_EQ(finished, 0); // the caller goes on while they wait
    release = true;
    workers.Join();
    EXPECT_EQ(finished, 2);
}

} // namespace
} // namespace ebook::platform
