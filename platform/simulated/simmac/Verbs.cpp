#include "Verbs.h"

#include "platform/simulated/Seed.h"
#include "platform/simulated/SimulatedShell.h"

namespace platform::simulated {
namespace {

constexpr const char* usage =
    "usage: simmac init                  create or reset the simulated Mac\n"
    "       simmac show                  print its whole state\n"
    "       simmac set WHAT VALUE…       change part of it (simmac set help)\n"
    "       simmac sh -c LINE            run LINE as the program's shell would\n"
    "Called as defaults, osascript, killall, open, hdiutil, diskutil, ping or sqlite3, simmac acts as that\n"
    "tool.\n"
    "The simulated Mac lives in $ORVENIL_SIMULATED_MAC, else "
    "${XDG_STATE_HOME:-~/.local/state}/orvenil/simulated-mac.\n";

int runShell(VerbContext& context, const std::vector<std::string>& arguments) {
    if (arguments.size() != 3 || arguments[1] != "-c") {
        context.err << "usage: simmac sh -c LINE\n";
        return verbUsageStatus;
    }
    SimulatedShell shell(context.layout);
    const ShellRun run = shell.run(arguments[2]);
    context.out << run.output;
    context.err << shell.errorOutput();
    return static_cast<int>(run.status);
}

} // namespace

int runVerb(VerbContext& context, const std::vector<std::string>& arguments) {
    const std::string verb = arguments.empty() ? "" : arguments.front();
    if (verb == "init" && arguments.size() == 1) {
        resetRoot(context.layout, context.simmac);
        context.out << "Simulated Mac ready in " << context.layout.root().string() << "\n";
        return 0;
    }
    if (verb == "show" && arguments.size() == 1) {
        ensureSeeded(context.layout, context.simmac);
        return runShow(context);
    }
    if (verb == "set") {
        ensureSeeded(context.layout, context.simmac);
        return runSet(context, {arguments.begin() + 1, arguments.end()});
    }
    if (verb == "sh") {
        ensureSeeded(context.layout, context.simmac);
        return runShell(context, arguments);
    }
    context.err << usage;
    return verbUsageStatus;
}

} // namespace platform::simulated
