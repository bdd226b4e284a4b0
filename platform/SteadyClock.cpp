// The platform clock of the desktop backends: the system's steady clock.

#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace platform {

std::int64_t monotonicMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepMilliseconds(std::int64_t milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
               std::int64_t deadline, const std::function<bool()>& ready) {
    // Beyond what the clock's nanoseconds can hold, a deadline is never reached.
    constexpr std::int64_t latest = noDeadline / 1000000 - 1;
    if (deadline >= latest) {
        condition.wait(lock, ready);
        return true;
    }
    const std::chrono::steady_clock::time_point until{std::chrono::milliseconds(deadline)};
    return condition.wait_until(lock, until, ready);
}

}  // namespace platform
