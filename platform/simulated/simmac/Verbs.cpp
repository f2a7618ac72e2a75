#include "Verbs.h"

#include "WordReader.h"
#include "platform/simulated/Seed.h"
#include "platform/simulated/SimulatedShell.h"

#include <iterator>

namespace platform::simulated {
namespace {

using Words = std::vector<std::string>;

int runInit(VerbContext& context, WordReader& words) {
    words.end();
    resetRoot(context.layout, context.simmac);
    context.out << "Simulated Mac ready in " << context.layout.root().string() << "\n";
    return 0;
}

int runShowVerb(VerbContext& context, WordReader& words) {
    words.end();
    ensureSeeded(context.layout, context.simmac);
    return runShow(context);
}

bool isAnyLine(std::string_view) {
    return true;
}

int runShell(VerbContext& context, WordReader& words) {
    words.oneOf({"-c"});
    const std::string line = words.word("a command line", isAnyLine);
    words.end();
    ensureSeeded(context.layout, context.simmac);
    SimulatedShell shell(context.layout);
    const ShellRun run = shell.run(line);
    context.out << run.output;
    context.err << shell.errorOutput();
    return static_cast<int>(run.status);
}

struct Verb {
    std::string_view name;
    const char* synopsis;
    int (*run)(VerbContext&, WordReader&);
};

// `set` reads its own words, and prints its own list of what it changes.
constexpr Verb verbs[] = {
    {"init", "init                  create or reset the simulated Mac", runInit},
    {"show", "show                  print its whole state", runShowVerb},
    {"set", "set WHAT VALUE…       change part of it (simmac set help)", nullptr},
    {"sh", "sh -c LINE            run LINE as the program's shell would", runShell},
};

void printUsage(std::ostream& out, const Verb* only) {
    const char* lead = "usage: simmac ";
    for (const Verb& each : verbs) {
        if (only == nullptr || &each == only) {
            out << lead << each.synopsis << "\n";
            lead = "       simmac ";
        }
    }
    if (only == nullptr)
        out << "Called as defaults, osascript, killall, open, hdiutil, diskutil, ping or sqlite3, simmac "
               "acts "
               "as that\ntool.\n"
               "The simulated Mac lives in $ORVENIL_SIMULATED_MAC, else "
               "${XDG_STATE_HOME:-~/.local/state}/orvenil/simulated-mac.\n";
}

} // namespace

int runVerb(VerbContext& context, const std::vector<std::string>& arguments) {
    if (asksForHelp(arguments)) {
        printUsage(context.out, nullptr);
        return 0;
    }
    const Verb* verb = nullptr;
    try {
        WordReader words("simmac", arguments);
        verb = &words.rowNamed(verbs);
        const Words rest(arguments.begin() + 1, arguments.end());
        if (verb->run == nullptr)
            return runSet(context, rest);
        if (asksForHelp(rest)) {
            printUsage(context.out, verb);
            return 0;
        }
        WordReader verbWords(std::string(verb->name), rest);
        return verb->run(context, verbWords);
    } catch (const WrongUse& wrong) {
        context.err << "simmac: " << wrong.what() << "\n";
        printUsage(context.err, verb);
        return verbUsageStatus;
    }
}

} // namespace platform::simulated
