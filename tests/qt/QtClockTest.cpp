// The desktop program's clock: the system's steady clock, with real waits.
// Only lower bounds are checked: a busy machine may make a wait longer.

#include <gtest/gtest.h>

#include <thread>

#include "platform/Clock.h"

namespace {

using namespace platform;

TEST(SteadyClock, SleepsAndTimeOutsLastAtLeastTheirTime) {
    const std::int64_t start = monotonicMilliseconds();
    sleepMilliseconds(5);
    const std::int64_t slept = monotonicMilliseconds();
    EXPECT_GE(slept - start, 5);

    AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(20));
    EXPECT_GE(monotonicMilliseconds() - slept, 20);
    EXPECT_GE(monotonicMilliseconds(), slept) << "never goes back";
    EXPECT_EQ(deadlineAfter(noDeadline), noDeadline);
}

TEST(SteadyClock, ASetFromAnotherThreadEndsTheWait) {
    AutoResetEvent event;
    std::thread setter([&]() { event.set(); });
    // A time-out far beyond the test's life: only the set can end this wait.
    EXPECT_TRUE(event.waitFor(noDeadline / 2));
    setter.join();
    BinarySemaphore wake;
    std::thread releaser([&]() { wake.release(); });
    wake.acquire();
    releaser.join();
    EXPECT_FALSE(wake.tryAcquireFor(0));
}

}  // namespace
