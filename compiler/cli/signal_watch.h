#pragma once
// A request to stop (SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C,
// Ctrl+Break and closing the console) ends ebook-compile promptly and leaves
// no part file: the build is cancelled, and when it has not ended within a
// moment (a worker stuck in a read of a slow or hung file system) the watcher
// removes the part file itself and ends the program.
#include "platform/interrupts.h"

#include <atomic>
#include <thread>

namespace ebook::compiler {
class BuildPipeline;
}

namespace ebook::cli {

class SignalWatch {
  public:
    // Takes the requests over in the calling thread, so that every thread
    // started after it (the compression workers) leaves them to the watcher.
    explicit SignalWatch(compiler::BuildPipeline &pipeline);
    ~SignalWatch();
    SignalWatch(const SignalWatch &) = delete;
    SignalWatch &operator=(const SignalWatch &) = delete;

    // The request's signal number, 0 when none came.
    int signal() const { return signal_; }

  private:
    void Watch();

    compiler::BuildPipeline &pipeline_;
    platform::InterruptCatcher catcher_;
    std::atomic<int> signal_{0};
    std::atomic<bool> done_{false};
    std::thread watcher_;
};

} // namespace ebook::cli
