#include "compiler/cli/signal_watch.h"

#include "compiler/core/build_pipeline.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace ebook::cli {

namespace {
// Time a cancelled build has to end by itself before the watcher ends it.
constexpr auto kGrace = std::chrono::milliseconds(1000);
constexpr int kPollMs = 50;
} // namespace

SignalWatch::SignalWatch(compiler::BuildPipeline &pipeline) : pipeline_(pipeline) {
    watcher_ = std::thread([this] { Watch(); });
}

SignalWatch::~SignalWatch() {
    done_ = true;
    watcher_.join();
}

void SignalWatch::Watch() {
    int s = 0;
    while (!done_ && (s = catcher_.Wait(kPollMs)) == 0) {
    }
    if (done_)
        return;
    signal_ = s;
    pipeline_.Cancel();
    const auto deadline = std::chrono::steady_clock::now() + kGrace;
    while (!done_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    if (done_)
        return;
    // Stuck: the part file goes now, and the program with it.
    pipeline_.RemovePartFile();
    std::fputs("ebook-compile: stopped by a signal; the output file is unchanged\n", stderr);
    std::fflush(stderr);
    std::_Exit(128 + s);
}

} // namespace ebook::cli
