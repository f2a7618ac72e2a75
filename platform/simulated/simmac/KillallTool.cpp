#include "Tool.h"
#include "platform/simulated/StateStore.h"

#include <algorithm>

namespace platform::simulated {

// `killall NAME…`: every simulated process of those names is restarted, as launchd brings back the
// system's agents (Finder, Dock, WindowManager). No option is simulated.
int runKillall(ToolContext& context, const std::vector<std::string>& arguments) {
    const bool optionGiven = std::any_of(arguments.begin(), arguments.end(),
                                         [](const std::string& word) { return word.starts_with("-"); });
    if (arguments.empty() || optionGiven) {
        context.err
            << "usage: killall [-delmsvqz] [-help] [-I] [-u user] [-t tty] [-c cmd] [-SIGNAL] [cmd]...\n";
        return 1;
    }
    int restarted = 0;
    StateStore(context.layout).update([&](State& state) {
        for (const std::string& name : arguments)
            restarted += restartProcesses(state, name);
    });
    if (restarted == 0) {
        context.err << "No matching processes belonging to you were found\n";
        return 1;
    }
    return 0;
}

} // namespace platform::simulated
