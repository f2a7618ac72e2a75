#include "Tool.h"
#include "platform/simulated/ApplicationBundle.h"
#include "platform/simulated/RootItem.h"
#include "platform/simulated/StateStore.h"

#include <filesystem>
#include <optional>

namespace platform::simulated {
namespace {

// Where LaunchServices finds an application given by name.
constexpr const char* applicationFolders[] = {"/Applications", "/System/Applications",
                                              "/System/Library/CoreServices"};

// The bundle's macOS path, or none when no such application is installed.
std::optional<std::string> findApplication(const Layout& layout, const std::string& application) {
    std::vector<std::string> candidates;
    if (application.starts_with("/")) {
        candidates.push_back(application);
    } else if (application.find('/') == std::string::npos) {
        const std::string bundle = application.ends_with(".app") ? application : application + ".app";
        for (const char* folder : applicationFolders)
            candidates.push_back(std::string(folder) + "/" + bundle);
    }
    for (const std::string& candidate : candidates) {
        if (typeInRoot(layout, layout.fromMacPath(candidate)) == std::filesystem::file_type::directory)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

// `open -a APPLICATION`: starts the application, or brings it forward when it already runs.
int runOpen(ToolContext& context, const std::vector<std::string>& arguments) {
    if (arguments.size() != 2 || arguments[0] != "-a") {
        context.err
            << "Usage: open [-e] [-t] [-f] [-W] [-R] [-n] [-g] [-h] [-s <partial SDK name>]"
               "[-b <bundle identifier>] [-a <application>] [-u URL] [filenames] [--args arguments]\n";
        return 1;
    }
    const std::optional<std::string> bundle = findApplication(context.layout, arguments[1]);
    if (!bundle) {
        context.err << "Unable to find application named '" << arguments[1] << "'\n";
        return 1;
    }
    const SimulatedProcess process = processOfBundle(context.layout, *bundle);
    StateStore(context.layout).update([&](State& state) {
        const std::vector<SimulatedProcess*> running = processesNamed(state, process.name);
        if (running.empty())
            launchProcess(state, process);
        for (SimulatedProcess* each : running)
            each->hidden = false;
    });
    return 0;
}

} // namespace platform::simulated
