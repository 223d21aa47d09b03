#include "platform/interrupts.h"

#include <atomic>
#include <csignal>
#include <gtest/gtest.h>

namespace {

std::atomic<bool> called{false};
void NoteCall() {
    called = true;
}

// A request runs the handler's callback and leaves its number in the pipe
// (the last of several); the pipe then reads empty instead of blocking.
TEST(Interrupts, RequestsReachThePipe) {
    const int pipe = ebook::platform::CatchInterruptsIntoPipe(NoteCall);
    ASSERT_GE(pipe, 0);
    EXPECT_EQ(ebook::platform::TakeInterrupts(pipe), 0);
    std::raise(SIGTERM);
    EXPECT_TRUE(called);
    EXPECT_EQ(ebook::platform::TakeInterrupts(pipe), SIGTERM);
    EXPECT_EQ(ebook::platform::TakeInterrupts(pipe), 0);
    called = false;
    std::raise(SIGHUP);
    std::raise(SIGINT);
    EXPECT_TRUE(called);
    EXPECT_EQ(ebook::platform::TakeInterrupts(pipe), SIGINT);
}

} // namespace
