// Launching on Linux: the desktop's opener (xdg-open) stands for the
// browser, and processes are spawned with an argument vector, never through
// a shell (see platform/Launch.h).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "platform/Launch.h"

extern char** environ;

namespace platform {
namespace {

// What posix_spawnp searches when PATH is not set.
constexpr const char* defaultSearchPath = "/bin:/usr/bin";

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Whether a program of that name is on PATH, as posix_spawnp would find it.
bool onSearchPath(std::string_view name) {
    const char* variable = std::getenv("PATH");
    const std::string_view path = variable != nullptr ? variable : defaultSearchPath;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        std::string folder(path.substr(start, end - start));
        if (folder.empty()) {
            folder = ".";  // an empty entry is the current folder
        }
        if (isExecutableFile(folder + "/" + std::string(name))) {
            return true;
        }
        if (end == path.size()) {
            return false;
        }
        start = end + 1;
    }
}

// Waits for the child so that it never lingers as a zombie. The program
// may run for long (a browser): the thread just waits with it.
void reapLater(pid_t child) {
    try {
        std::thread([child]() {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the child is reaped when this program ends.
    }
}

}  // namespace

bool browserCommand(std::u16string& command) {
    if (!onSearchPath("xdg-open")) {
        return false;
    }
    command = u"xdg-open";
    return true;
}

bool startProgram(std::span<const std::u16string> arguments) {
    if (arguments.empty() || arguments.front().empty()) {
        return false;
    }
    std::vector<std::string> texts;
    texts.reserve(arguments.size());
    for (const std::u16string& argument : arguments) {
        texts.push_back(base::toUtf8(argument));
    }
    std::vector<char*> argv;
    for (std::string& text : texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return false;
    }
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A session of its own, no signal blocked, and the signals this program
    // may ignore back at their defaults.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return false;
    }
    reapLater(child);
    return true;
}

bool startProgramFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) {
        return false;
    }
    const std::u16string arguments[] = {u"xdg-open", absolute.u16string()};
    return startProgram(arguments);
}

}  // namespace platform
