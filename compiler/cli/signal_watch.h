#pragma once
// SIGINT, SIGTERM and SIGHUP end ebook-compile promptly and leave no part
// file: the build is cancelled, and when it has not ended within a moment (a
// worker stuck in a read of a slow or hung file system) the watcher removes
// the part file itself and ends the program.
#include <atomic>
#include <thread>

#include <csignal>

namespace ebook::compiler {
class BuildPipeline;
}

namespace ebook::cli {

class SignalWatch {
  public:
    // Blocks the signals in the calling thread, so that every thread started
    // after it (the compression workers) leaves them to the watcher.
    explicit SignalWatch(compiler::BuildPipeline &pipeline);
    ~SignalWatch();
    SignalWatch(const SignalWatch &) = delete;
    SignalWatch &operator=(const SignalWatch &) = delete;

    // The signal that arrived, 0 when none did.
    int signal() const { return signal_; }

  private:
    void Watch();

    compiler::BuildPipeline &pipeline_;
    sigset_t signals_{};
    sigset_t previous_{};
    std::atomic<int> signal_{0};
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

} // namespace ebook::cli
