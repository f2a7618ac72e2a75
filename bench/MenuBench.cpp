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
    explicit Replay(const std::vector<bench::Recorded>& runs)
        : entries_(program->mac.shellEnvironment())
        , environment_(bench::environmentBlock(entries_)) {
        for (const bench::Recorded& each : runs)
            lines_.push_back(SimulatedShell::mapToolPaths(each.line, program->mac.layout().toolsFolder()));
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

// `work` against its own command lines run alone, in turns. Arguments: dark (0 light appearance, 1 dark)
// and answered (0: the program runs its lines for real; 1: its shells answer from a record without
// starting anything, so the ratio is what the program itself adds, as a share of its lines' cost).
template <typename Work>
void againstItsLines(benchmark::State& state, Work work) {
    std::vector<bench::Recorded> runs;
    program->recording.record(runs);
    work();
    program->recording.passThrough();
    const Replay replay(runs);
    if (state.range(1) == 1)
        program->recording.answerFrom(runs);
    bench::inTurns(
        state,
        [&] {
            work();
            return true;
        },
        replay);
    program->recording.passThrough();
    state.counters["lines"] = static_cast<double>(replay.size());
    if (!program->messages.shown.empty())
        state.SkipWithError(("the program said: " + program->messages.shown.front()).c_str());
    else if (program->recording.misses() != 0)
        state.SkipWithError("the program ran other lines than those recorded");
}

void BM_MenuBuild(benchmark::State& state) {
    program->mac.setDark(state.range(0) == 1);
    againstItsLines(state, [] { AppInspector::buildMenu(App()); });
}

// One click on "Afficher les fichiers cachés" and one back, so the Mac ends as it started: two commands,
// two relabels, two icons.
void BM_ToggleClick(benchmark::State& state) {
    program->mac.setDark(state.range(0) == 1);
    AppInspector::buildMenu(App());
    againstItsLines(state, [] {
        App().ShowHiddenFilesMenu->Event_Action();
        App().ShowHiddenFilesMenu->Event_Action();
    });
}

// Light and dark, run for real and answered. A build takes the better part of a second on a busy machine: a
// few pairs per repetition at least.
void inEveryWay(benchmark::internal::Benchmark* registered) {
    registered->ArgNames({"dark", "answered"})
        ->ArgsProduct({{0, 1}, {0, 1}})
        ->MinTime(2)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_MenuBuild)->Apply(inEveryWay);
BENCHMARK(BM_ToggleClick)->Apply(inEveryWay);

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
