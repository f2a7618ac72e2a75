// One run of `/bin/sh -c true`: our shell-command object against the bare spawn it is built on and
// against the usual alternatives.

#include "BareSpawn.h"
#include "InTurns.h"
#include "platform/PosixShell.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

extern char** environ;

namespace {

constexpr const char* line = "true";

// The floor: starting and reaping the shell with no pipes, no output and no settings.
bool bareSpawn() {
    return bench::bareSpawn("/bin/sh", {"sh", "-c", line}, environ);
}

bool posixShellRun() {
    platform::PosixShell shell; // a new object per run, as every operation does
    benchmark::DoNotOptimize(shell.run(line));
    return true;
}

bool qProcessRun() {
    QProcess process;
    process.start("/bin/sh", {"-c", line});
    if (!process.waitForFinished(-1))
        return false;
    benchmark::DoNotOptimize(process.readAllStandardOutput());
    return true;
}

bool popenRun() {
    FILE* pipe = ::popen(line, "r");
    if (pipe == nullptr)
        return false;
    char buffer[256];
    while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {
    }
    return ::pclose(pipe) != -1;
}

// Each alone: the absolute times, which drift with the machine's load.
template <bool (*run)()>
void BM_Alone(benchmark::State& state) {
    for (auto _ : state) {
        if (!run()) {
            state.SkipWithError("the run failed");
            break;
        }
    }
}

// Ours against each other way, in turns: the ratios that hold whatever the load.
template <bool (*theirs)()>
void BM_PosixShellOver(benchmark::State& state) {
    bench::inTurns(state, posixShellRun, theirs);
}

// The time goes to the child, so wall-clock time is the measure.
BENCHMARK_TEMPLATE(BM_Alone, bareSpawn)->Name("BareSpawn")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Alone, posixShellRun)->Name("PosixShell")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Alone, qProcessRun)->Name("QProcess")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Alone, popenRun)->Name("Popen")->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PosixShellOver, bareSpawn)
    ->Name("PosixShellOverBareSpawn")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PosixShellOver, qProcessRun)
    ->Name("PosixShellOverQProcess")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_PosixShellOver, popenRun)
    ->Name("PosixShellOverPopen")
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv); // QProcess needs one
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
