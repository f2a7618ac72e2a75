// The program's own share of a menu build and of a toggle click: each against the same command lines run
// one after the other through /bin/sh with nothing else, on a seeded simulated Mac, offscreen.

#include "BareSpawn.h"
#include "InTurns.h"
#include "RecordingServices.h"
#include "TemporaryMac.h"
#include "app/App.h"
#include "platform/simulated/SimulatedServices.h"
#include "platform/simulated/SimulatedShell.h"

#include <QtGlobal>

// App lets a class of this name build the menu, as the appearance change does.
class AppInspector {
public:
    static void buildMenu(class App& app) { app.buildMenu(); }
};

namespace {

using platform::simulated::SimulatedShell;

// Nothing may be shown or logged while the program is timed: a box would mean a failed run.
class SilentMessages final : public platform::Messages {
public:
    void messageBox(const std::string& text) override { shown.push_back(text); }
    platform::DialogButton showDialog(const platform::Dialog& dialog) override {
        shown.push_back(dialog.message);
        return platform::DialogButton::Cancel;
    }
    void log(const std::string& line) override { shown.push_back(line); }

    std::vector<std::string> shown;
};

struct Program {
    bench::TemporaryMac mac;
    SilentMessages messages;
    platform::simulated::SimulatedServices services{mac.layout(), messages};
    bench::RecordingServices recording{services};
    platform::ScopedServices installed{recording};
};

Program* program = nullptr;

// The recorded lines, as the program's shell would hand them to /bin/sh, each run alone.
class Replay {
public:
    explicit Replay(const std::vector<std::string>& lines)
        : entries_(program->mac.shellEnvironment())
        , environment_(bench::environmentBlock(entries_)) {
        for (const std::string& line : lines)
            lines_.push_back(SimulatedShell::mapToolPaths(line, program->mac.layout().toolsFolder()));
    }

    bool operator()() const {
        for (const std::string& line : lines_) {
            if (!bench::bareSpawn("/bin/sh", {"sh", "-c", line}, environment_.data(), true))
                return false;
        }
        return true;
    }

    std::size_t size() const { return lines_.size(); }

private:
    std::vector<std::string> lines_;
    std::vector<std::string> entries_;
    std::vector<char*> environment_;
};

// Runs `work` once while recording the lines it hands to the shell.
template <typename Work>
std::vector<std::string> linesOf(Work work) {
    std::vector<std::string> lines;
    program->recording.record(lines);
    work();
    program->recording.stop();
    return lines;
}

bool quiet(benchmark::State& state) {
    if (program->messages.shown.empty())
        return true;
    state.SkipWithError(("the program said: " + program->messages.shown.front()).c_str());
    return false;
}

// Argument: 0 light appearance, 1 dark.
void BM_MenuBuildOverItsLines(benchmark::State& state) {
    program->mac.setDark(state.range(0) == 1);
    const Replay replay(linesOf([] { AppInspector::buildMenu(App()); }));
    bench::inTurns(
        state,
        [] {
            AppInspector::buildMenu(App());
            return true;
        },
        replay);
    state.counters["lines"] = static_cast<double>(replay.size());
    quiet(state);
}

// One click on "Afficher les fichiers cachés" and one back, so the Mac ends as it started: two commands,
// two relabels, two icons.
void BM_ToggleClickOverItsLines(benchmark::State& state) {
    program->mac.setDark(state.range(0) == 1);
    AppInspector::buildMenu(App());
    const auto clickTwice = [] {
        App().ShowHiddenFilesMenu->Event_Action();
        App().ShowHiddenFilesMenu->Event_Action();
        return true;
    };
    const Replay replay(linesOf(clickTwice));
    bench::inTurns(state, clickTwice, replay);
    state.counters["lines"] = static_cast<double>(replay.size());
    quiet(state);
}

// Light and dark. A build takes the better part of a second on a busy machine: a few pairs per
// repetition at least.
void inBothAppearances(benchmark::internal::Benchmark* registered) {
    registered->ArgName("dark")->Arg(0)->Arg(1)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MenuBuildOverItsLines)->Apply(inBothAppearances);
BENCHMARK(BM_ToggleClickOverItsLines)->Apply(inBothAppearances);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.core.qobject.connect=false"); // offscreen has no tray to connect to
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    class App app(argc, argv);
    Program running;
    program = &running;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
