#pragma once
// Time and the hand-offs between threads: a monotonic clock in milliseconds,
// sleeping, timed waits measured on that clock, an auto-reset event and a
// binary semaphore. A mutex is std::mutex.
//
// Contract (every backend):
// - monotonicMilliseconds never goes back; its origin is arbitrary. The
//   desktop backends run it on the system's steady clock; the headless
//   backend on a manual clock that only the tests move (headless::
//   advanceClock), so that sleeps and time-outs there end exactly when the
//   tests say and never by real time.
// - sleepMilliseconds blocks the calling thread until the clock has moved on
//   by the time given (0 or less: returns at once).
// - waitUntil is std::condition_variable::wait_until on this clock: with
//   lock held on entry and on return (released while blocked), it blocks
//   until ready() holds or the clock reaches deadline (noDeadline: never),
//   checking ready() under the lock, and returns ready(). Whoever makes
//   ready() true changes its state under the same mutex and notifies
//   condition. Every other wait of this header is built on it.
// - AutoResetEvent: set() lets exactly one wait through, now or later: it
//   wakes one waiting thread, or, with none waiting, stays set until the next
//   wait, which then returns at once; either way the event is clear again.
//   Setting it twice before anyone waits lets one wait through, not two.
//   waitFor returns true when it was set, false when the time ran out first.
// - BinarySemaphore: a count of 0 or 1 for pausing a worker that another
//   thread wakes: release() makes it 1, acquire() waits until it is 1 and
//   makes it 0. A release that comes before the acquire is never lost.
//
// Threads: any thread may call anything here. An event or semaphore must
// outlive every thread that waits on it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>

namespace platform {

constexpr std::int64_t noDeadline = std::numeric_limits<std::int64_t>::max();

std::int64_t monotonicMilliseconds();
void sleepMilliseconds(std::int64_t milliseconds);
bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
               std::int64_t deadline, const std::function<bool()>& ready);

// The deadline `milliseconds` from now on the platform clock (noDeadline
// when that does not fit).
std::int64_t deadlineAfter(std::int64_t milliseconds);

class AutoResetEvent {
public:
    void set();
    // Waits until set (no time-out).
    void wait();
    // Waits until set or until the clock has moved on by `milliseconds`.
    bool waitFor(std::int64_t milliseconds);

private:
    bool waitUntilDeadline(std::int64_t deadline);

    std::mutex lock;  // guards signalled
    std::condition_variable changed;
    bool signalled = false;
};

class BinarySemaphore {
public:
    void release() { event.set(); }
    void acquire() { event.wait(); }
    // Acquires if the count becomes 1 within `milliseconds`; false otherwise.
    bool tryAcquireFor(std::int64_t milliseconds) { return event.waitFor(milliseconds); }

private:
    AutoResetEvent event;  // a set event is a count of 1
};

}  // namespace platform
