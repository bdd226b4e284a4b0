// Time and thread hand-offs on the headless backend's manual clock: nothing
// here sleeps in real time; threads are known to be waiting through
// waitForClockWaiters, and the clock moves only when the test moves it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Window.h"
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

// A window that counts its timer ticks and commands.
struct Counts {
    int ticks = 0;
    int commands = 0;
    std::vector<std::int64_t> tickTimes;
};
Counts counts;

LResult countingProcedure(WindowHandle, Message message, WParam, LParam) {
    if (message == msgTimer) {
        ++counts.ticks;
        counts.tickTimes.push_back(monotonicMilliseconds());
    } else if (message == msgCommand) {
        ++counts.commands;
    }
    return 0;
}

class ManualLoop : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        counts = Counts{};
        WindowClassInfo info;
        info.className = u"ManualLoop";
        info.procedure = &countingProcedure;
        registerWindowClass(nullptr, info);
        window = createWindow(nullptr, u"ManualLoop", u"");
        ASSERT_NE(window, nullptr);
        start = monotonicMilliseconds();
    }
    void TearDown() override { headless::reset(); }

    WindowHandle window = nullptr;
    std::int64_t start = 0;
};

TEST_F(ManualLoop, TimersTickOnTheManualClockOncePerDueTick) {
    ASSERT_TRUE(setTimer(window, 20, 100));
    EXPECT_EQ(headless::pumpMessages(), 0) << "no time has passed";
    headless::advanceClock(99);
    EXPECT_EQ(headless::pumpMessages(), 0);
    headless::advanceClock(1);
    EXPECT_EQ(headless::pumpMessages(), 1);
    headless::advanceClock(350);  // three ticks late: one message, as on the desktop
    EXPECT_EQ(headless::pumpMessages(), 1);
    headless::advanceClock(50);  // the beat goes on at 500
    EXPECT_EQ(headless::pumpMessages(), 1);
    EXPECT_EQ(counts.tickTimes, (std::vector<std::int64_t>{start + 100, start + 450, start + 500}));

    ASSERT_TRUE(setTimer(window, 20, 100));  // set again: a new beat from now
    headless::advanceClock(50);
    EXPECT_EQ(headless::pumpMessages(), 0);
    ASSERT_TRUE(killTimer(window, 20));
    headless::advanceClock(1000);
    EXPECT_EQ(headless::pumpMessages(), 0);
    EXPECT_FALSE(headless::fireTimer(window, 20)) << "killed";
}

TEST_F(ManualLoop, PumpUntilRunsTheTimerAndAWatchdogWithoutRealTime) {
    ASSERT_TRUE(setTimer(window, 20, 100));
    // A watchdog: wakes every 2000 ms and reports to the loop.
    std::thread watchdog([this]() {
        for (int round = 0; round < 3; ++round) {
            sleepMilliseconds(2000);
            postMessage(window, msgCommand, 0, 0);
        }
    });
    ASSERT_TRUE(headless::waitForClockWaiters(1));

    EXPECT_TRUE(headless::pumpUntil([]() { return counts.commands == 1; }, 5000));
    EXPECT_EQ(monotonicMilliseconds() - start, 2000);
    EXPECT_EQ(counts.ticks, 20);
    // Each round's report is seen at its own time: the watchdog is asleep
    // again before the clock moves on.
    EXPECT_TRUE(headless::pumpUntil([]() { return counts.commands == 3; }, 5000));
    EXPECT_EQ(monotonicMilliseconds() - start, 6000);
    EXPECT_EQ(counts.ticks, 60);
    watchdog.join();

    EXPECT_FALSE(headless::pumpUntil([]() { return false; }, 250));
    EXPECT_EQ(monotonicMilliseconds() - start, 6250);
    EXPECT_EQ(counts.ticks, 62);
    // Without a timer or a waiting thread the clock goes straight to the limit.
    ASSERT_TRUE(killTimer(window, 20));
    EXPECT_FALSE(headless::pumpUntil([]() { return false; }, 1000));
    EXPECT_EQ(monotonicMilliseconds() - start, 7250);
}

TEST_F(ManualLoop, WaitMessageWaitsForAPostATimerTheQuitOrTheTimeOut) {
    QueuedMessage m;
    // Time-out: another thread moves the clock past it.
    std::thread clockMover([]() {
        ASSERT_TRUE(headless::waitForClockWaiters(1));
        headless::advanceClock(299);
        headless::advanceClock(1);
    });
    EXPECT_EQ(headless::waitMessage(m, 300), headless::MessageWait::timedOut);
    clockMover.join();
    EXPECT_EQ(monotonicMilliseconds() - start, 300);

    // A message posted by another thread while the loop waits.
    std::thread poster([this]() {
        ASSERT_TRUE(headless::waitForClockWaiters(1));
        postMessage(window, msgCommand, 7, 0);
    });
    EXPECT_EQ(headless::waitMessage(m, 1000), headless::MessageWait::message);
    poster.join();
    EXPECT_EQ(m.message, msgCommand);
    EXPECT_EQ(m.wParam, 7u);

    // A timer's tick ends the wait before the time-out.
    ASSERT_TRUE(setTimer(window, 20, 100));
    std::thread ticker([]() {
        ASSERT_TRUE(headless::waitForClockWaiters(1));
        headless::advanceClock(100);
    });
    EXPECT_EQ(headless::waitMessage(m, 1000), headless::MessageWait::message);
    ticker.join();
    EXPECT_EQ(m.message, msgTimer);
    EXPECT_EQ(m.window, window);
    EXPECT_EQ(m.wParam, 20u);
    ASSERT_TRUE(killTimer(window, 20));

    std::thread quitter([]() {
        ASSERT_TRUE(headless::waitForClockWaiters(1));
        postQuitMessage(0);
    });
    EXPECT_EQ(headless::waitMessage(m, 1000), headless::MessageWait::quit);
    quitter.join();
    EXPECT_EQ(monotonicMilliseconds() - start, 400);
}

}  // namespace
