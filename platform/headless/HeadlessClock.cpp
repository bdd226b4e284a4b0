// The manual clock: platform time that moves only when a test moves it, with
// the waits of platform/Clock.h running on it.
//
// Every wait registers itself (its condition, its mutex, its deadline and its
// thread) for as long as it blocks. Moving the clock notifies the waits whose
// deadline has come under their own mutex, so no wake-up is lost, and then
// waits until each of them has left its wait or, for pumpUntil, until each
// thread it woke is blocked in a wait again or has ended.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <list>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Debug.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessInternal.h"

namespace headless {
namespace {

// How long advanceClock waits, in real time, for the threads it woke before
// it gives up on them: only a test that blocks them elsewhere gets there.
constexpr std::chrono::seconds settleLimit{10};

struct ThreadRecord {
    bool woken = false;  // woken by advanceClock, not yet waiting again nor ended
};

struct Waiter {
    std::uint64_t serial;  // tells this registration from later ones
    std::condition_variable* condition;
    std::mutex* mutex;
    std::int64_t deadline;
    std::shared_ptr<ThreadRecord> thread;
    bool notifying = false;  // advanceClock is notifying it outside the clock's lock
};

struct ManualClock {
    std::mutex lock;                   // guards waiters and the thread records
    std::condition_variable changed;   // waiters or thread records changed
    std::atomic<std::int64_t> now{0};  // written under lock
    std::list<Waiter> waiters;
    std::uint64_t nextSerial = 1;
};

// Never destroyed: threads may still wait on it while the process ends.
ManualClock& manualClock() {
    static ManualClock* clock = new ManualClock();
    return *clock;
}

// The calling thread's record, which counts the thread as settled when it ends.
struct ThreadEnd {
    std::shared_ptr<ThreadRecord> record = std::make_shared<ThreadRecord>();
    ~ThreadEnd() {
        ManualClock& clock = manualClock();
        std::lock_guard<std::mutex> guard(clock.lock);
        record->woken = false;
        clock.changed.notify_all();
    }
};

const std::shared_ptr<ThreadRecord>& currentThread() {
    thread_local ThreadEnd end;
    return end.record;
}

}  // namespace

std::int64_t nextClockDeadline() {
    ManualClock& clock = manualClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    std::int64_t next = platform::noDeadline;
    for (const Waiter& w : clock.waiters) {
        next = std::min(next, w.deadline);
    }
    return next;
}

void moveClock(std::int64_t milliseconds, bool settle) {
    ManualClock& clock = manualClock();
    std::vector<Waiter*> due;
    std::vector<std::uint64_t> serials;
    std::vector<std::shared_ptr<ThreadRecord>> woken;
    {
        std::lock_guard<std::mutex> guard(clock.lock);
        const std::int64_t now = clock.now.load();
        const std::int64_t step = std::max<std::int64_t>(0, milliseconds);
        clock.now.store(step >= platform::noDeadline - now ? platform::noDeadline : now + step);
        for (Waiter& w : clock.waiters) {
            if (w.deadline <= clock.now.load() && !w.notifying) {
                w.notifying = true;
                w.thread->woken = true;
                due.push_back(&w);
                serials.push_back(w.serial);
                woken.push_back(w.thread);
            }
        }
    }
    // A waiter leaves the list only once no notification is under way
    // (see waitUntil), so these stay valid without the clock's lock.
    for (Waiter* w : due) {
        std::lock_guard<std::mutex> guard(*w->mutex);
        w->condition->notify_all();
    }
    std::unique_lock<std::mutex> guard(clock.lock);
    for (Waiter* w : due) {
        w->notifying = false;
    }
    clock.changed.notify_all();
    const bool done = clock.changed.wait_for(guard, settleLimit, [&]() {
        for (const Waiter& w : clock.waiters) {
            if (std::find(serials.begin(), serials.end(), w.serial) != serials.end()) {
                return false;  // not out of its wait yet
            }
        }
        return !settle || std::none_of(woken.begin(), woken.end(),
                                       [](const auto& thread) { return thread->woken; });
    });
    if (!done) {
        platform::debugOutput(
            "headless: a thread woken by the manual clock does not come back to a wait; "
            "going on without it");
    }
}

void advanceClock(std::int64_t milliseconds) {
    moveClock(milliseconds, false);
}

int clockWaiters() {
    ManualClock& clock = manualClock();
    std::lock_guard<std::mutex> guard(clock.lock);
    return static_cast<int>(clock.waiters.size());
}

bool waitForClockWaiters(int count) {
    ManualClock& clock = manualClock();
    std::unique_lock<std::mutex> guard(clock.lock);
    return clock.changed.wait_for(
        guard, settleLimit, [&]() { return static_cast<int>(clock.waiters.size()) >= count; });
}

}  // namespace headless

namespace platform {

using headless::manualClock;

std::int64_t monotonicMilliseconds() {
    return manualClock().now.load();
}

void sleepMilliseconds(std::int64_t milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> guard(lock);
    waitUntil(never, guard, deadlineAfter(milliseconds), []() { return false; });
}

bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
               std::int64_t deadline, const std::function<bool()>& ready) {
    headless::ManualClock& clock = manualClock();
    const std::shared_ptr<headless::ThreadRecord>& thread = headless::currentThread();
    while (!ready()) {
        if (clock.now.load() >= deadline) {
            return false;
        }
        // Registered before the checks below, so a clock that moves past the
        // deadline after them notifies this wait (under its mutex).
        lock.unlock();
        std::list<headless::Waiter>::iterator self;
        {
            std::lock_guard<std::mutex> guard(clock.lock);
            self = clock.waiters.insert(
                clock.waiters.end(),
                headless::Waiter{clock.nextSerial++, &condition, lock.mutex(), deadline, thread});
            thread->woken = false;  // waiting again
            clock.changed.notify_all();
        }
        lock.lock();
        if (!ready() && clock.now.load() < deadline) {
            condition.wait(lock);
        }
        lock.unlock();
        {
            std::unique_lock<std::mutex> guard(clock.lock);
            clock.changed.wait(guard, [&]() { return !self->notifying; });
            clock.waiters.erase(self);
            clock.changed.notify_all();
        }
        lock.lock();
    }
    return true;
}

}  // namespace platform
