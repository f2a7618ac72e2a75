// One run of `/bin/sh -c true`: our shell-command object against the bare spawn it is built on and
// against the usual alternatives.

#include "platform/PosixShell.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr const char* line = "true";

// The floor: starting and reaping the shell with no pipes, no output and no settings.
bool bareSpawn() {
    char* const arguments[] = {const_cast<char*>("sh"), const_cast<char*>("-c"), const_cast<char*>(line),
                               nullptr};
    pid_t pid = -1;
    if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

void posixShellRun() {
    platform::PosixShell shell; // a new object per run, as every operation does
    benchmark::DoNotOptimize(shell.run(line));
}

void BM_BareSpawn(benchmark::State& state) {
    for (auto _ : state) {
        if (!bareSpawn()) {
            state.SkipWithError("posix_spawn failed");
            break;
        }
    }
}

void BM_PosixShell(benchmark::State& state) {
    for (auto _ : state)
        posixShellRun();
}

void BM_QProcess(benchmark::State& state) {
    for (auto _ : state) {
        QProcess process;
        process.start("/bin/sh", {"-c", line});
        if (!process.waitForFinished(-1)) {
            state.SkipWithError("QProcess failed");
            break;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}

void BM_Popen(benchmark::State& state) {
    for (auto _ : state) {
        FILE* pipe = ::popen(line, "r");
        if (pipe == nullptr) {
            state.SkipWithError("popen failed");
            break;
        }
        char buffer[256];
        while (std::fread(buffer, 1, sizeof buffer, pipe) > 0) {
        }
        benchmark::DoNotOptimize(::pclose(pipe));
    }
}

// Our run and the bare spawn taken in turns, so that both see the same load on the machine: a spawn's
// cost drifts more from one second to the next than the two differ. Its time is that of the pair; the
// `ratio` counter is ours over the bare spawn's.
void BM_PosixShellOverBareSpawn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration bare{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        posixShellRun();
        const Clock::time_point middle = Clock::now();
        if (!bareSpawn()) {
            state.SkipWithError("posix_spawn failed");
            break;
        }
        ours += middle - start;
        bare += Clock::now() - middle;
    }
    if (bare.count() > 0)
        state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(bare.count());
}

// The time goes to the child, so wall-clock time is the measure.
BENCHMARK(BM_BareSpawn)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosixShell)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QProcess)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Popen)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosixShellOverBareSpawn)->UseRealTime()->Unit(benchmark::kMicrosecond);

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
