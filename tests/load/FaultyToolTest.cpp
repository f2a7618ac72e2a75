#include "Attempt.h"
#include "ClickTest.h"
#include "ProcessFigures.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

// The simulated `defaults` replaced by one that hangs, crashes or prints megabytes, while the menu is
// built and an item clicked: the program waits for it as for any tool, reads what it gives, and is whole
// again once the tool is.
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct FaultCase {
    const char* name;
    const char* script; // run by /bin/sh in place of `defaults`; PIDFILE stands for a file of the run's
};

void PrintTo(const FaultCase& each, std::ostream* stream) {
    *stream << each.name;
}

const FaultCase faultCases[] = {
    // Ended after a second by the run, as a user would end it.
    {"Hangs", "echo $$ > PIDFILE; exec /bin/sleep 600"},
    {"Crashes", "kill -SEGV $$"},
    {"PrintsMegabytes", "/usr/bin/yes 1 | /usr/bin/head -c 67108864"},
};

// Ends each hung tool a second after it has written its pid, until the object goes.
class HungToolStopper {
public:
    explicit HungToolStopper(fs::path pidFile)
        : pidFile_(std::move(pidFile))
        , thread_([this] { run(); }) {}
    ~HungToolStopper() {
        done_ = true;
        thread_.join();
    }
    int stopped() const { return stopped_; }

private:
    void run() {
        while (!done_) {
            pid_t pid = 0;
            if (std::ifstream(pidFile_) >> pid) {
                fs::remove(pidFile_);
                std::this_thread::sleep_for(std::chrono::seconds(1));
                ::kill(pid, SIGTERM);
                ++stopped_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    fs::path pidFile_;
    std::atomic<bool> done_ = false;
    std::atomic<int> stopped_ = 0;
    std::thread thread_;
};

class FaultyTool : public ClickTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    // Puts the script in the place of the simulated tool, each call written down in callsFile();
    // simmac puts the tool back on its next run.
    void replaceDefaults(std::string script) const {
        const fs::path tool = layout().toolsFolder() / "defaults";
        for (std::size_t at; (at = script.find("PIDFILE")) != std::string::npos;)
            script.replace(at, 7, simtest::quoted(pidFile().string()));
        fs::remove(tool);
        std::ofstream(tool) << "#!/bin/sh\necho \"$*\" >> " << simtest::quoted(callsFile().string()) << "\n"
                            << script << "\n";
        fs::permissions(tool, fs::perms::owner_all);
    }
    fs::path pidFile() const { return layout().root().parent_path() / "hung-tool.pid"; }
    fs::path callsFile() const { return layout().root().parent_path() / "calls"; }
};

TEST_P(FaultyTool, IsWaitedForAndReadAndThenNoLongerMatters) {
    AppInspector::buildMenu();
    item(11).Event_Action(); // the hidden files shown, and so the icons drawn, before the figures
    item(11).Event_Action();
    const ProcessFigures before = ProcessFigures::now();
    replaceDefaults(GetParam().script);

    const Clock::time_point start = Clock::now();
    {
        HungToolStopper stopper(pidFile());
        attempt("the click", [this] {
            item(11).Event_Action();
            std::cout << "hidden files item: " << item(11).text().toStdString() << std::endl;
        });
        attempt("the build", [] { AppInspector::buildMenu(); });
        std::cout << stopper.stopped() << " hung tools ended" << std::endl;
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    std::cout << "click and build with the faulty tool: " << took.count() << " ms; " << ProcessFigures::now()
              << std::endl;
    {
        std::ifstream calls(callsFile());
        for (std::string call; std::getline(calls, call);)
            std::cout << "called: defaults " << call << std::endl;
    }
    for (const fakes::Message& message : messages.shown)
        std::cout << "shown: " << message.text << std::endl;

    run({"show"}); // the tool is itself again
    messages.shown.clear();
    AppInspector::buildMenu();
    item(11).Event_Action();
    EXPECT_EQ(item(11).text().toStdString(), sh("defaults read com.apple.finder AppleShowAllFiles") == "1\n"
                                                 ? "Masquer les fichiers cachés"
                                                 : "Afficher les fichiers cachés");
    const ProcessFigures after = ProcessFigures::now();
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.children, 0);
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Load, FaultyTool, ::testing::ValuesIn(faultCases), testsupport::caseName);

} // namespace
