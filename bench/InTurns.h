#pragma once

#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>

namespace bench {

// The processor time this process and every child it has reaped have used so far, in microseconds.
inline double processorMicros() {
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    return total;
}

// Who went first last time. It carries over from one repetition to the next, so that even slow work
// timed once per repetition is not always run in the same order.
inline bool oursFirst = true;

// Ours and theirs taken in turns within one benchmark, so that both see the same load on the machine: a
// spawn's cost drifts more from one second to the next than the two differ. Who goes first alternates, so
// neither always finds the caches warmed by the other. The benchmark's time is that of the pair.
// Counters: `ratio` is ours over theirs in wall-clock time, `cpu_ratio` in processor time of this process
// and its children (what the work costs, less swayed by a busy machine than waiting is); `ours_us`,
// `theirs_us`, `ours_cpu_us` and `theirs_cpu_us` are the mean times of one run in microseconds.
// Each side returns false when it failed, which ends the benchmark with an error.
template <typename Ours, typename Theirs>
void inTurns(benchmark::State& state, Ours ours, Theirs theirs) {
    using Clock = std::chrono::steady_clock;
    struct Side {
        double wall = 0;
        double processor = 0;
    };
    Side oursTotal;
    Side theirsTotal;
    const auto timed = [](auto& run, Side& total) {
        const double processorStart = processorMicros();
        const Clock::time_point start = Clock::now();
        const bool done = run();
        total.wall += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        total.processor += processorMicros() - processorStart;
        return done;
    };
    for (auto _ : state) {
        const bool done = oursFirst ? timed(ours, oursTotal) && timed(theirs, theirsTotal)
                                    : timed(theirs, theirsTotal) && timed(ours, oursTotal);
        if (!done) {
            state.SkipWithError("a run failed");
            break;
        }
        oursFirst = !oursFirst;
    }
    if (state.iterations() == 0 || theirsTotal.wall <= 0 || theirsTotal.processor <= 0)
        return;
    const auto mean = [&](double total) { return total / static_cast<double>(state.iterations()); };
    state.counters["ratio"] = oursTotal.wall / theirsTotal.wall;
    state.counters["cpu_ratio"] = oursTotal.processor / theirsTotal.processor;
    state.counters["ours_us"] = mean(oursTotal.wall);
    state.counters["theirs_us"] = mean(theirsTotal.wall);
    state.counters["ours_cpu_us"] = mean(oursTotal.processor);
    state.counters["theirs_cpu_us"] = mean(theirsTotal.processor);
}

} // namespace bench
