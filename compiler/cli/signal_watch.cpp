#include "compiler/cli/signal_watch.h"

#include "compiler/core/build_pipeline.h"

#include <chrono>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace ebook::cli {

namespace {
// Time a cancelled build has to end by itself before the watcher ends it.
constexpr auto kGrace = std::chrono::milliseconds(1000);
constexpr timespec kPoll{0, 50 * 1000 * 1000};
} // namespace

SignalWatch::SignalWatch(compiler::BuildPipeline &pipeline) : pipeline_(pipeline) {
    sigemptyset(&signals_);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&signals_, s);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
    watcher_ = std::thread([this] { Watch(); });
}

SignalWatch::~SignalWatch() {
    done_ = true;
    watcher_.join();
    // A signal that came too late to matter is dropped, not delivered now.
    timespec none{0, 0};
    while (sigtimedwait(&signals_, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void SignalWatch::Watch() {
    int s = -1;
    while (!done_ && (s = sigtimedwait(&signals_, nullptr, &kPoll)) <= 0) {
    }
    if (done_)
        return;
    signal_ = s;
    pipeline_.Cancel();
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while (!done_ && std::chrono::steady_clock::now() < deadline)
        nanosleep(&kPoll, nullptr);
    if (done_)
        return;
    // Stuck: the part file goes now, and the program with it.
    pipeline_.RemovePartFile();
    const char message[] = "ebook-compile: stopped by a signal; the output file is unchanged\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    _exit(128 + s);
}

} // namespace ebook::cli
