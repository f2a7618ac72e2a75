// One simmac tool call, the price every probe pays, against exec of a static program that does nothing.

#include "BareSpawn.h"
#include "InTurns.h"
#include "TemporaryMac.h"
#include "platform/simulated/SimulatedShell.h"

#include <memory>

namespace {

using platform::simulated::SimulatedShell;

constexpr const char* toolLine = "defaults read -g AppleInterfaceStyle";

bench::TemporaryMac* mac = nullptr;

// The tool and the no-op program each started straight from posix_spawn, with the shell's environment:
// the tool's own start-up and work against the least any exec costs.
void BM_SimmacToolOverStaticNoOp(benchmark::State& state) {
    std::vector<std::string> entries = mac->shellEnvironment();
    const std::vector<char*> environment = bench::environmentBlock(entries);
    const std::string tool = (mac->layout().toolsFolder() / "defaults").string();
    bench::inTurns(
        state,
        [&] {
            return bench::bareSpawn(tool, {"defaults", "read", "-g", "AppleInterfaceStyle"},
                                    environment.data(), true);
        },
        [&] { return bench::bareSpawn(ORVENIL_STATIC_NOOP, {"noop"}, environment.data(), true); });
}

// The same two, each a line run by the program's shell on the simulated Mac, as a probe runs it.
void BM_SimmacToolOverStaticNoOpThroughShell(benchmark::State& state) {
    SimulatedShell shell(mac->layout());
    bench::inTurns(
        state, [&] { return shell.run(toolLine).status == 1; }, // light appearance: the key is missing
        [&] { return shell.run(ORVENIL_STATIC_NOOP).status == 0; });
}

// What loading a dynamically linked program costs by itself: /bin/true needs only libc and does nothing.
// No dynamically linked tool can come nearer the static no-op than this.
void BM_DynamicNoOpOverStaticNoOp(benchmark::State& state) {
    std::vector<std::string> entries = mac->shellEnvironment();
    const std::vector<char*> environment = bench::environmentBlock(entries);
    bench::inTurns(
        state, [&] { return bench::bareSpawn("/bin/true", {"true"}, environment.data(), true); },
        [&] { return bench::bareSpawn(ORVENIL_STATIC_NOOP, {"noop"}, environment.data(), true); });
}

BENCHMARK(BM_SimmacToolOverStaticNoOp)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimmacToolOverStaticNoOpThroughShell)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DynamicNoOpOverStaticNoOp)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::TemporaryMac temporary;
    mac = &temporary;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
