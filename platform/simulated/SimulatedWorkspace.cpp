/*
 * Serves workspace and running-application questions from the process list and opened-URL list of
 * the simulated Mac's state file. Each call goes through answerOrFail with the answer to give on
 * failure, then loads or updates the state inside its closure. Processes are located by identifier
 * with processWith, and converted to RunningApplication values with runningApplication, so callers
 * never hold pointers into the state. Launching reuses the process list helpers of State, so a
 * bundle whose process name is already running is shown rather than started again.
 */
#include "SimulatedWorkspace.h"

#include "ApplicationBundle.h"
#include "RootItem.h"
#include "RootPaths.h"
#include "ServiceFailure.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>
#include <string_view>

namespace platform::simulated {
namespace {

RunningApplication runningApplication(const SimulatedProcess& process) {
    return {process.processIdentifier, process.activationPolicy, process.hidden, process.name};
}

// The pointer is into state.processes and stays valid only until that vector grows or is
// reallocated.
SimulatedProcess* processWith(State& state, std::int64_t processIdentifier) {
    const auto found = std::find_if(state.processes.begin(), state.processes.end(), [&](const auto& process) {
        return process.processIdentifier == processIdentifier;
    });
    return found == state.processes.end() ? nullptr : &*found;
}

// The macOS path of an application bundle of the root, or none.
std::optional<std::string> applicationBundle(const Layout& layout, const std::filesystem::path& bundle) {
    // Three conditions must hold: the path maps to a macOS path, that path ends in ".app", and it
    // is a directory in the root; "/Applications/Notes.txt" or a missing ".app" folder gives none.
    const std::optional<std::string> macPath = macPathOf(layout, bundle);
    if (!macPath || !macPath->ends_with(".app") ||
        typeInRoot(layout, layout.fromMacPath(*macPath)) != std::filesystem::file_type::directory)
        return std::nullopt;
    return macPath;
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A scheme (an ASCII letter, then letters, digits, "+", "." or "-"), a colon, and at least one more
// character, none of them a line break. One pass, whatever the length.
bool hasScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = colon == std::string_view::npos ? "" : url.substr(colon + 1);
    return !scheme.empty() && isAsciiLetter(scheme.front()) &&
           std::all_of(scheme.begin(), scheme.end(),
                       [](char c) {
                           return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '.' ||
                                  c == '-';
                       }) &&
           !rest.empty() && rest.find_first_of("\r\n") == std::string_view::npos;
}

} // namespace

SimulatedWorkspace::SimulatedWorkspace(const Layout& layout, std::int64_t processIdentifier)
    : layout_(layout)
    , processIdentifier_(processIdentifier) {}

RunningApplication SimulatedWorkspace::currentApplication() {
    // Only the identifier is set, so the failure answer carries default values for everything
    // else.
    RunningApplication known;
    known.processIdentifier = processIdentifier_;
    return answerOrFail("NSRunningApplication currentApplication", known, [&] {
        State state = StateStore(layout_).load();
        const SimulatedProcess* self = processWith(state, processIdentifier_);
        // Throwing sends a missing record to the same fallback as a state that cannot be read.
        if (self == nullptr)
            throw RuntimeError("The program no longer runs on the simulated Mac");
        return runningApplication(*self);
    });
}

std::vector<RunningApplication> SimulatedWorkspace::runningApplications() {
    return answerOrFail("NSWorkspace runningApplications", {}, [&] {
        std::vector<RunningApplication> running;
        // Answers follow the state's list order, hidden and background processes included.
        for (const SimulatedProcess& process : StateStore(layout_).load().processes)
            running.push_back(runningApplication(process));
        return running;
    });
}

bool SimulatedWorkspace::hide(std::int64_t processIdentifier) {
    return answerOrFail("NSRunningApplication hide", false, [&] {
        bool found = false;
        StateStore(layout_).update([&](State& state) {
            // Only the first process with the identifier is marked.
            if (SimulatedProcess* process = processWith(state, processIdentifier)) {
                process->hidden = true;
                found = true;
            }
        });
        return found;
    });
}

std::optional<RunningApplication> SimulatedWorkspace::launchApplication(const std::filesystem::path& bundle,
                                                                        std::uint64_t options) {
    return answerOrFail("NSWorkspace launchApplicationAtURL:options:configuration:error:", std::nullopt,
                        [&]() -> std::optional<RunningApplication> {
                            const std::optional<std::string> macPath = applicationBundle(layout_, bundle);
                            if (!macPath)
                                return std::nullopt;
                            // Only the name of this record is used to look for a running copy; its
                            // identifier is replaced if it is launched.
                            const SimulatedProcess started = processOfBundle(layout_, *macPath);
                            std::optional<RunningApplication> launched;
                            StateStore(layout_).update([&](State& state) {
                                const std::vector<SimulatedProcess*> running =
                                    processesNamed(state, started.name);
                                // With copies already running, the first in list order is reused
                                // and no new identifier is taken.
                                const std::int64_t identifier = running.empty()
                                                                    ? launchProcess(state, started)
                                                                    : running.front()->processIdentifier;
                                // The lookup runs again by identifier because launchProcess may
                                // have reallocated the list; the identifier was just found or
                                // added, so the result is never null.
                                SimulatedProcess& process = *processWith(state, identifier);
                                process.hidden = false;
                                if ((options & WorkspaceLaunchAndHideOthers) != 0) {
                                    for (SimulatedProcess& other : state.processes) {
                                        // Accessory and prohibited processes keep their hidden
                                        // flag; only regular ones other than the launched one are
                                        // hidden.
                                        if (other.processIdentifier != identifier &&
                                            other.activationPolicy == ActivationPolicy::Regular)
                                            other.hidden = true;
                                    }
                                }
                                launched = runningApplication(process);
                            });
                            return launched;
                        });
}

bool SimulatedWorkspace::openURL(const std::string& url) {
    // The scheme check runs before the state is touched, so a malformed URL answers false without
    // reaching answerOrFail.
    if (!hasScheme(url))
        return false;
    return answerOrFail("NSWorkspace openURL:", false, [&] {
        // Duplicates are kept, and each open appends at the end.
        StateStore(layout_).update([&](State& state) { state.openedURLs.push_back(url); });
        return true;
    });
}

} // namespace platform::simulated
