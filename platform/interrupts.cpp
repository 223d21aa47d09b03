#include "platform/interrupts.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace ebook::platform {
namespace {

const int kRequests[] = {SIGINT, SIGTERM, SIGHUP};

int requestPipe[2] = {-1, -1};
void (*requestCallback)() = nullptr;

// The interrupted code may be about to read errno.
void OnRequest(int number) {
    const int savedErrno = errno;
    requestCallback();
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(requestPipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

struct InterruptCatcher::State {
    sigset_t signals{};
    sigset_t previous{};
};

InterruptCatcher::InterruptCatcher() : state_(new State) {
    sigemptyset(&state_->signals);
    for (int s : kRequests)
        sigaddset(&state_->signals, s);
    pthread_sigmask(SIG_BLOCK, &state_->signals, &state_->previous);
}

InterruptCatcher::~InterruptCatcher() {
    const timespec none{0, 0};
    while (sigtimedwait(&state_->signals, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &state_->previous, nullptr);
    delete state_;
}

int InterruptCatcher::Wait(int milliseconds) {
    const timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000L * 1000L};
    const int s = sigtimedwait(&state_->signals, nullptr, &timeout);
    return s > 0 ? s : 0;
}

std::string InterruptName(int number) {
    return strsignal(number);
}

int CatchInterruptsIntoPipe(void (*onRequest)()) {
    if (::pipe2(requestPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    requestCallback = onRequest;
    struct sigaction action = {};
    action.sa_handler = OnRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kRequests)
        ::sigaction(s, &action, nullptr);
    return requestPipe[0];
}

int TakeInterrupts(int readEnd) {
    int number = 0;
    unsigned char byte;
    while (::read(readEnd, &byte, 1) > 0)
        number = byte;
    return number;
}

} // namespace ebook::platform
