#include "SimulatedWorkspace.h"

#include "ApplicationBundle.h"
#include "RootItem.h"
#include "RootPaths.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <regex>

namespace platform::simulated {
namespace {

RunningApplication runningApplication(const SimulatedProcess& process) {
    return {process.processIdentifier, process.activationPolicy, process.hidden, process.name};
}

SimulatedProcess* processWith(State& state, std::int64_t processIdentifier) {
    const auto found = std::find_if(state.processes.begin(), state.processes.end(), [&](const auto& process) {
        return process.processIdentifier == processIdentifier;
    });
    return found == state.processes.end() ? nullptr : &*found;
}

// The macOS path of an application bundle of the root, or none.
std::optional<std::string> applicationBundle(const Layout& layout, const std::filesystem::path& bundle) {
    const std::optional<std::string> macPath = macPathOf(layout, bundle);
    if (!macPath || !macPath->ends_with(".app") ||
        typeInRoot(layout, layout.fromMacPath(*macPath)) != std::filesystem::file_type::directory)
        return std::nullopt;
    return macPath;
}

} // namespace

SimulatedWorkspace::SimulatedWorkspace(const Layout& layout, std::int64_t processIdentifier)
    : layout_(layout)
    , processIdentifier_(processIdentifier) {}

RunningApplication SimulatedWorkspace::currentApplication() {
    State state = StateStore(layout_).load();
    const SimulatedProcess* self = processWith(state, processIdentifier_);
    if (self == nullptr)
        throw RuntimeError("The program no longer runs on the simulated Mac");
    return runningApplication(*self);
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() {
    std::vector<RunningApplication> running;
    for (const SimulatedProcess& process : StateStore(layout_).load().processes)
        running.push_back(runningApplication(process));
    return running;
}

bool SimulatedWorkspace::hide(std::int64_t processIdentifier) {
    bool found = false;
    StateStore(layout_).update([&](State& state) {
        if (SimulatedProcess* process = processWith(state, processIdentifier)) {
            process->hidden = true;
            found = true;
        }
    });
    return found;
}

std::optional<RunningApplication> SimulatedWorkspace::launchApplication(const std::filesystem::path& bundle,
                                                                        std::uint64_t options) {
    const std::optional<std::string> macPath = applicationBundle(layout_, bundle);
    if (!macPath)
        return std::nullopt;
    const SimulatedProcess started = processOfBundle(layout_, *macPath);
    std::optional<RunningApplication> launched;
    StateStore(layout_).update([&](State& state) {
        const std::vector<SimulatedProcess*> running = processesNamed(state, started.name);
        const std::int64_t identifier =
            running.empty() ? launchProcess(state, started) : running.front()->processIdentifier;
        SimulatedProcess& process = *processWith(state, identifier);
        process.hidden = false;
        if ((options & WorkspaceLaunchAndHideOthers) != 0) {
            for (SimulatedProcess& other : state.processes) {
                if (other.processIdentifier != identifier &&
                    other.activationPolicy == ActivationPolicy::Regular)
                    other.hidden = true;
            }
        }
        launched = runningApplication(process);
    });
    return launched;
}

bool SimulatedWorkspace::openURL(const std::string& url) {
    static const std::regex withScheme("[A-Za-z][A-Za-z0-9+.-]*:.+");
    if (!std::regex_match(url, withScheme))
        return false;
    StateStore(layout_).update([&](State& state) { state.openedURLs.push_back(url); });
    return true;
}

} // namespace platform::simulated
