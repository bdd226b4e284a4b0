// Time and thread hand-offs on the headless backend's manual clock: nothing
// here sleeps in real time; threads are known to be waiting through
// waitForClockWaiters, and the clock moves only when the test moves it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/headless/Headless.h"

namespace {

using namespace platform;

TEST(ManualClock, ASleepEndsExactlyWhenTheClockReachesItsDeadline) {
    const std::int64_t start = monotonicMilliseconds();
    std::atomic<std::int64_t> wokeAt{-1};
    std::thread worker([&]() {
        sleepMilliseconds(2000);
        wokeAt = monotonicMilliseconds();
    });
    ASSERT_TRUE(headless::waitForClockWaiters(1));
    headless::advanceClock(1999);
    // A thread the clock wakes has left its wait when advanceClock returns.
    EXPECT_EQ(headless::clockWaiters(), 1) << "still asleep";
    EXPECT_EQ(wokeAt.load(), -1);
    headless::advanceClock(1);
    EXPECT_EQ(headless::clockWaiters(), 0);
    worker.join();
    EXPECT_EQ(wokeAt.load(), start + 2000);

    sleepMilliseconds(0);  // nothing to wait for
    sleepMilliseconds(-5);
    EXPECT_EQ(monotonicMilliseconds(), start + 2000);
}

TEST(ManualClock, AnEventWaitIsEitherSignalledOrTimedOut) {
    struct Case {
        const char* name;
        int setsBefore;                      // set() calls before the wait begins
        std::vector<std::int64_t> advances;  // clock steps while it waits
        bool setWhileWaiting;                // set() after the steps
        bool expected;
        std::int64_t elapsed;
    } cases[] = {
        {"set before the wait", 1, {}, false, true, 0},
        {"set twice before the wait lets one through", 2, {}, false, true, 0},
        {"set while it waits", 0, {}, true, true, 0},
        {"set a millisecond before the time-out", 0, {499}, true, true, 499},
        {"the time runs out", 0, {499, 1}, false, false, 500},
        {"the clock jumps past the time-out", 0, {800}, false, false, 800},
    };
    for (const Case& c : cases) {
        AutoResetEvent event;
        for (int i = 0; i < c.setsBefore; ++i) {
            event.set();
        }
        const std::int64_t start = monotonicMilliseconds();
        std::atomic<bool> result{!c.expected};
        std::thread waiter([&]() { result = event.waitFor(500); });
        if (c.setsBefore == 0) {
            ASSERT_TRUE(headless::waitForClockWaiters(1)) << c.name;
        }
        for (std::int64_t step : c.advances) {
            headless::advanceClock(step);
        }
        if (c.setWhileWaiting) {
            event.set();
        }
        waiter.join();
        EXPECT_EQ(result.load(), c.expected) << c.name;
        EXPECT_EQ(monotonicMilliseconds() - start, c.elapsed) << c.name;
        EXPECT_FALSE(event.waitFor(0)) << c.name << ": the event resets as it lets one through";
    }
}

TEST(ManualClock, AWakeUpBeforeThePauseIsNotLost) {
    // The worker tests its condition, then pauses; the waker changes the
    // condition and releases, in whichever order the threads happen to run.
    for (int round = 0; round < 200; ++round) {
        BinarySemaphore wake;
        std::atomic<bool> busy{true};
        std::thread worker([&]() {
            while (busy.load()) {
                wake.acquire();
            }
        });
        busy = false;
        wake.release();
        worker.join();
    }
    // Untimed waits count as waiting, and a release reaches the one waiting.
    BinarySemaphore wake;
    std::thread worker([&]() { wake.acquire(); });
    ASSERT_TRUE(headless::waitForClockWaiters(1));
    wake.release();
    worker.join();
    EXPECT_FALSE(wake.tryAcquireFor(0));
    wake.release();
    wake.release();
    EXPECT_TRUE(wake.tryAcquireFor(0));
    EXPECT_FALSE(wake.tryAcquireFor(0)) << "the count is 0 or 1";
}

}  // namespace
