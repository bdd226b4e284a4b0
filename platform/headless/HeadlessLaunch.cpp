// Launches on the headless backend: recorded, never performed.

#include <mutex>

#include "platform/Launch.h"
#include "platform/headless/Headless.h"

namespace headless {
namespace {

// Process-wide state behind the test hooks and the platform launch calls. failures counts the
// launches still to be refused.
struct LaunchRecord {
    std::mutex lock;  // guards everything below (a test may read from any thread)
    std::vector<Launch> launches;
    std::optional<std::u16string> browser = u"xdg-open";
    int failures = 0;
};

LaunchRecord& record() {
    static LaunchRecord r;
    return r;
}

}  // namespace

// Returns a copy taken under the lock, so the caller reads it while other threads may launch.
std::vector<Launch> launches() {
    std::lock_guard<std::mutex> lock(record().lock);
    return record().launches;
}

// Also restores the xdg-open browser command and clears pending failures, so each test starts from
// the same state.
void clearLaunches() {
    std::lock_guard<std::mutex> lock(record().lock);
    record().launches.clear();
    record().browser = u"xdg-open";
    record().failures = 0;
}

void setBrowserCommand(std::optional<std::u16string> command) {
    std::lock_guard<std::mutex> lock(record().lock);
    record().browser = std::move(command);
}

// The next count launches that pass the argument check are recorded as failed; zero or a negative
// count makes none fail.
void failLaunches(int count) {
    std::lock_guard<std::mutex> lock(record().lock);
    record().failures = count;
}

}  // namespace headless

namespace platform {

bool browserCommand(std::u16string& command) {
    std::lock_guard<std::mutex> lock(headless::record().lock);
    // An empty optional means no browser, and command is left as it was.
    if (!headless::record().browser) {
        return false;
    }
    command = *headless::record().browser;
    return true;
}

bool startProgram(std::span<const std::u16string> arguments) {
    // Rejected before the lock: an empty list or an empty program name leaves no record and uses
    // up no failure.
    if (arguments.empty() || arguments.front().empty()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(headless::record().lock);
    headless::LaunchRecord& r = headless::record();
    // For example, after failLaunches(2) the first two launches return false and the third true;
    // each is recorded with its outcome.
    const bool started = r.failures <= 0;
    if (!started) {
        --r.failures;
    }
    r.launches.push_back({{arguments.begin(), arguments.end()}, started});
    return started;
}

bool startProgramFile(const std::filesystem::path& file) {
    std::error_code error;
    // A missing path, a directory or an error from the check returns false without a record.
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    const std::u16string arguments[] = {u"xdg-open",
                                        std::filesystem::absolute(file, error).u16string()};
    return startProgram(arguments);
}

}  // namespace platform
