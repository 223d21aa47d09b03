#include "platform/interrupts.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>

namespace ebook::platform {

struct InterruptCatcher::State {
    sigset_t signals{};
    sigset_t previous{};
};

InterruptCatcher::InterruptCatcher() : state_(new State) {
    sigemptyset(&state_->signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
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

} // namespace ebook::platform
