// The hand-offs between threads, built on the backend's clock (waitUntil).
// Compiled into every backend, since their waits run on that backend's clock.

#include "platform/Clock.h"

namespace platform {

std::int64_t deadlineAfter(std::int64_t milliseconds) {
    const std::int64_t now = monotonicMilliseconds();
    if (milliseconds <= 0) {
        return now;
    }
    return milliseconds >= noDeadline - now ? noDeadline : now + milliseconds;
}

void AutoResetEvent::set() {
    std::lock_guard<std::mutex> guard(lock);
    signalled = true;
    // Under the lock: a thread it wakes may destroy the event once it returns.
    changed.notify_one();
}

void AutoResetEvent::wait() {
    waitUntilDeadline(noDeadline);
}

bool AutoResetEvent::waitFor(std::int64_t milliseconds) {
    return waitUntilDeadline(deadlineAfter(milliseconds));
}

bool AutoResetEvent::waitUntilDeadline(std::int64_t deadline) {
    std::unique_lock<std::mutex> guard(lock);
    if (!waitUntil(changed, guard, deadline, [this]() { return signalled; })) {
        return false;
    }
    signalled = false;
    return true;
}

}  // namespace platform
