// One run of `/bin/sh -c true`: our shell-command object against the bare spawn it is built on and
// against the usual alternatives.

#include "BareSpawn.h"
#include "InTurns.h"
#include "platform/PosixShell.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>
#include <vector>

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

// Ours against each other way, in turns: the ratios that hold whatever the load. Argument: the memory,
// in MiB, that the parent holds besides, written so it is resident. The program's shell runs in a Qt
// process of about 28 MiB; a fork copies the page tables of all of it, a spawn none.
template <bool (*theirs)()>
void BM_PosixShellOver(benchmark::State& state) {
    const std::vector<char> held(static_cast<std::size_t>(state.range(0)) << 20, 1);
    benchmark::DoNotOptimize(held.data());
    bench::inTurns(state, posixShellRun, theirs);
}

// The time goes to the child, so wall-clock time is the measure.
void alone(benchmark::internal::Benchmark* registered) {
    registered->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void inTurnsAndHolding(benchmark::internal::Benchmark* registered) {
    registered->ArgName("held_MiB")->Arg(0)->Arg(28)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(BM_Alone, bareSpawn)->Name("BareSpawn")->Apply(alone);
BENCHMARK_TEMPLATE(BM_Alone, posixShellRun)->Name("PosixShell")->Apply(alone);
BENCHMARK_TEMPLATE(BM_Alone, qProcessRun)->Name("QProcess")->Apply(alone);
BENCHMARK_TEMPLATE(BM_Alone, popenRun)->Name("Popen")->Apply(alone);
BENCHMARK_TEMPLATE(BM_PosixShellOver, bareSpawn)->Name("PosixShellOverBareSpawn")->Apply(inTurnsAndHolding);
BENCHMARK_TEMPLATE(BM_PosixShellOver, qProcessRun)->Name("PosixShellOverQProcess")->Apply(inTurnsAndHolding);
BENCHMARK_TEMPLATE(BM_PosixShellOver, popenRun)->Name("PosixShellOverPopen")->Apply(inTurnsAndHolding);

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
