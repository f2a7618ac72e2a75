#include "ClickTest.h"
#include "KilledWriter.h"
#include "about/LaunchAtLogin.h"
#include "app/App.h"
#include "platform/simulated/SimulatedServices.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <regex>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

// Other processes at the simulated Mac while the program works on it: simmac writers running beside it,
// and the program itself killed while it writes. No file is ever half-written.
namespace {

namespace fs = std::filesystem;

int waitFor(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// The temporary files that writers make beside a file before renaming them over it.
std::vector<std::string> temporaryFiles(const std::vector<fs::path>& folders) {
    static const std::regex temporary(R"(\..+\.[A-Za-z0-9]{6})");
    std::vector<std::string> found;
    for (const fs::path& folder : folders) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (std::regex_match(entry.path().filename().string(), temporary))
                found.push_back(entry.path().string());
        }
    }
    return found;
}

class OtherWriters : public ClickTest {
protected:
    std::vector<std::string> environment() const {
        return simtest::environmentWith({"ORVENIL_SIMULATED_MAC=" + layout().root().string()});
    }
    std::vector<std::string> leftovers() const {
        return temporaryFiles({layout().preferences(), layout().simmacFolder()});
    }
};

// Three loops of simmac lines, each changing what the program's probes and clicks read, until the
// program has built its menu ten times and made a hundred clicks.
TEST_F(OtherWriters, RunBesideTheProgramWithoutAFailureOnEitherSide) {
    const fs::path folder = layout().root().parent_path();
    const std::string tool = simtest::quoted(SIMMAC_PATH);
    const std::string lines[] = {
        "defaults write com.apple.finder AppleShowAllFiles -bool true && killall Finder",
        "defaults write -g AppleShowAllExtensions -bool false && defaults write com.example.other n -int 1",
        "defaults write com.apple.dock autohide -bool true && killall Dock",
    };
    std::vector<pid_t> writers;
    for (const std::string& line : lines) {
        const std::string loop =
            "while [ ! -e stop ]; do " + tool + " sh -c " + simtest::quoted(line) +
            " > /dev/null 2>> failures || echo status $? >> failures; " + tool +
            " set volume output 40 > /dev/null || echo set $? >> failures; echo >> rounds;"
            " done";
        writers.push_back(simtest::startProcess(
            {"/bin/sh", "-c", "cd " + simtest::quoted(folder.string()) + " && " + loop}, environment()));
    }

    const std::int64_t toggles[] = {3, 10, 11, 12, 14, 27};
    for (int build = 0; build < 10; ++build) {
        AppInspector::buildMenu();
        for (int click = 0; click < 10; ++click)
            item(toggles[click % std::size(toggles)]).Event_Action();
    }
    std::ofstream(folder / "stop");
    for (const pid_t writer : writers)
        EXPECT_EQ(waitFor(writer), 0);

    const std::string rounds = simtest::fileText(folder / "rounds");
    std::cout << std::count(rounds.begin(), rounds.end(), '\n') << " rounds of the other writers"
              << std::endl;
    EXPECT_EQ(simtest::fileText(folder / "failures"), "");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(simmac({"show"}).status, 0);
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

// Waits up to ten seconds for a file to be made in the folder whose name starts with the prefix.
bool awaitFileMade(const fs::path& folder, const std::string& prefix) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ::inotify_add_watch(watch, folder.c_str(), IN_CREATE);
    bool made = false;
    pollfd waiting{watch, POLLIN, 0};
    alignas(inotify_event) char events[4096];
    while (!made && ::poll(&waiting, 1, 10000) > 0) {
        const ssize_t length = ::read(watch, events, sizeof events);
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            made = made || (event->len > 0 && std::string_view(event->name).starts_with(prefix));
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    return made;
}

// The program killed the moment a temporary file of the state appears beside it, while it adds and
// removes its login item (the state, written in the program's own process) and toggles the hidden files
// (the Finder's preferences, written by its tools): every file reads whole after each kill, and the next
// writer of a file clears what a killed one left of it.
TEST_F(OtherWriters, TheProgramKilledWhileItWritesLeavesEveryFileWhole) {
    std::vector<std::string> environment = this->environment();
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    const std::string stateTemporary = "." + layout().stateFile().filename().string() + ".";
    int killedMidWrite = 0;
    for (int run = 0; run < 30; ++run) {
        const pid_t writer = simtest::startProcess(
            {fs::read_symlink("/proc/self/exe").string(), writeUntilKilledArgument}, environment);
        const bool made = awaitFileMade(layout().simmacFolder(), stateTemporary);
        ::kill(writer, SIGKILL);
        waitFor(writer);
        ASSERT_TRUE(made) << "run " << run << ": the program wrote nothing";
        killedMidWrite += leftovers().empty() ? 0 : 1;
        const simtest::Answer show = simmac({"show"});
        ASSERT_EQ(show.status, 0) << "run " << run << ": " << show.error;
        ASSERT_EQ(simmac({"sh", "-c", "defaults read com.apple.finder"}).status, 0) << "run " << run;
    }
    std::cout << "killed between making a temporary file and renaming it: " << killedMidWrite << " of 30"
              << std::endl;
    run({"set", "volume", "output", "40"}); // the next writers of the state and of the Finder's domain
    run({"sh", "-c", "defaults write com.apple.finder AppleShowAllFiles -bool false"});
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

} // namespace

void writeUntilKilled() {
    fakes::FakeMessages messages;
    platform::simulated::SimulatedServices services(platform::simulated::Layout::fromEnvironment(), messages);
    platform::ScopedServices installed(services);
    AppInspector::buildMenu();
    LaunchAtLogin box;
    for (;;) {
        for (const bool add : {true, false, true, false}) {
            box.opening();
            box.mouseDown();
            box.mouseUp();
            box.valueChanged(add);
        }
        App().ShowHiddenFilesMenu->Event_Action();
    }
}
