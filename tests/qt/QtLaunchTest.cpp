// Launching on Linux for real: a stand-in xdg-open first on PATH records
// the arguments it was started with.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "base/Text.h"
#include "platform/Launch.h"
#include "shell/Browser.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Processes whose parent is this one (zombies included), from /proc.
int children() {
    int n = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;  // not a process
        }
        const std::string stat = readFile(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        // After ") ": the state, then the parent's id.
        std::size_t state = close + 2;
        std::size_t parent = stat.find(' ', state) + 1;
        if (stat.substr(parent, stat.find(' ', parent) - parent) == self) {
            ++n;
        }
    }
    return n;
}

// Waits (in real time, up to 10 s) for the condition.
template <typename Condition>
bool eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class QtLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("lectorio-launch-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder / "bin");
        fs::create_directories(folder / "empty");
        // Records its arguments one per line, then fails as an opener
        // without any browser would: the program must not care.
        const fs::path opener = folder / "bin" / "xdg-open";
        std::ofstream(opener)
            << "#!/bin/sh\n"
               "record=\"$(dirname \"$0\")/../record\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$record.part\"\n"
               "mv \"$record.part\" \"$record\"\n"
               "exit 3\n";
        fs::permissions(opener, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        usePath((folder / "bin").string() + ":" + savedPath);
        const char* config = std::getenv("XDG_CONFIG_HOME");
        savedConfig = config != nullptr ? config : "";
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);  // no [Links] there: the defaults
        browser::forgetBrowserPath();
    }
    void TearDown() override {
        usePath(savedPath);
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        browser::forgetBrowserPath();
        fs::remove_all(folder);
    }
    void usePath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

    // What the stand-in recorded, once it has.
    std::string record() {
        eventually([this]() { return fs::exists(folder / "record"); });
        return readFile(folder / "record");
    }

    fs::path folder;
    std::string savedPath;
    std::string savedConfig;
};

TEST_F(QtLaunch, TheBrowserIsTheOpenerGivenTheAddressAsOneArgument) {
    std::u16string command;
    ASSERT_TRUE(platform::browserCommand(command));
    EXPECT_EQ(command, u"xdg-open");
    EXPECT_EQ(browser::defaultBrowserPath(), u"xdg-open");

    // Nothing in it means anything to a shell, because none is involved.
    const std::u16string address = u"https://x.example/a b?q=\u00E9t\u00E9&c=1;d=$(touch " +
                                   (folder / "touched").u16string() + u") 'e' \"f\" |g";
    ASSERT_TRUE(browser::openUrl(browser::defaultBrowserPath(), address));
    EXPECT_EQ(record(), base::toUtf8(address) + "\n");
    EXPECT_FALSE(fs::exists(folder / "touched"));
    EXPECT_TRUE(eventually([]() { return children() == 0; })) << "the opener is reaped";

    fs::remove(folder / "record");
    ASSERT_TRUE(browser::lookUpWord(u"\u00E9t\u00E9", 0, browser::bookLanguage));
    EXPECT_EQ(record(),
              base::toUtf8(browser::linkAddress(browser::Link::lookUp)) + "ete&tl=EN&uil=FR\n");
    EXPECT_TRUE(eventually([]() { return children() == 0; }));
}

TEST_F(QtLaunch, AProgramFileGoesToTheOpenerAndAMissingOneNowhere) {
    EXPECT_FALSE(browser::runDictionaryInstaller(folder));
    std::ofstream(folder / "Babylon7r_setup.exe") << "MZ";
    ASSERT_TRUE(browser::runDictionaryInstaller(folder));
    EXPECT_EQ(record(), (folder / "Babylon7r_setup.exe").string() + "\n");
    EXPECT_TRUE(eventually([]() { return children() == 0; }));
}

TEST_F(QtLaunch, WithoutAnOpenerNothingStartsAndNothingWaits) {
    usePath((folder / "empty").string());
    std::u16string command;
    EXPECT_FALSE(platform::browserCommand(command));
    EXPECT_EQ(browser::defaultBrowserPath(), u"");
    EXPECT_FALSE(browser::lookUpWord(u"mot", 0, browser::bookLanguage));
    const std::u16string opener[] = {u"xdg-open", u"https://x.example/"};
    EXPECT_FALSE(platform::startProgram(opener));
    // A program that is there but cannot be run fails to start, twice.
    std::ofstream(folder / "empty" / "browser") << "#!/bin/sh\n";
    EXPECT_FALSE(browser::openUrl((folder / "empty" / "browser").u16string(), u"https://x/"));
    EXPECT_FALSE(platform::startProgram({}));
    EXPECT_EQ(children(), 0);
    EXPECT_FALSE(fs::exists(folder / "record"));
}

}  // namespace
