#include "platform/thread_group.h"

#include <windows.h>
#include <process.h>

#include <cstdint>
#include <vector>

namespace ebook::platform {
namespace {

unsigned __stdcall Run(void *work) {
    const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()> *>(work));
    (*owned)();
    return 0;
}

} // namespace

struct ThreadGroup::Threads {
    std::vector<HANDLE> running;
};

unsigned ProcessorCount() {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors ? unsigned(info.dwNumberOfProcessors) : 1;
}

ThreadGroup::ThreadGroup() : threads_(std::make_unique<Threads>()) {}

ThreadGroup::~ThreadGroup() {
    JoinAll();
}

bool ThreadGroup::Start(std::function<void()> work) {
    threads_->running.reserve(threads_->running.size() + 1);
    auto owned = std::make_unique<std::function<void()>>(std::move(work));
    // _beginthreadex, not CreateThread: the C runtime sets itself up for the thread.
    const std::uintptr_t handle = _beginthreadex(nullptr, 0, Run, owned.get(), 0, nullptr);
    if (handle == 0)
        return false;
    owned.release(); // the thread owns it now
    threads_->running.push_back(reinterpret_cast<HANDLE>(handle));
    return true;
}

static_assert(sizeof(SRWLOCK) == sizeof(void *), "Mutex keeps an SRWLOCK in a pointer");

void Mutex::lock() {
    AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

void Mutex::unlock() {
    ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_));
}

void ThreadGroup::JoinAll() {
    for (HANDLE thread : threads_->running) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    threads_->running.clear();
}

} // namespace ebook::platform
