#include "Verbs.h"
#include "WordReader.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/RootItem.h"
#include "platform/simulated/Seed.h"
#include "platform/simulated/StateStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace platform::simulated {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr std::string_view policyWords[] = {"regular", "accessory", "prohibited"};

void change(VerbContext& context, const std::function<void(State&)>& edit) {
    StateStore(context.layout).update(edit);
}

// Where the run of digits that starts at `at` ends; `at` itself when there is none.
std::size_t digitsEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

// "major.minor" or "major.minor.patch", each part one or more ASCII digits, of any length.
bool isVersion(std::string_view text) {
    int parts = 0;
    for (std::size_t at = 0;;) {
        const std::size_t end = digitsEnd(text, at);
        if (end == at)
            return false;
        ++parts;
        if (end == text.size())
            return parts >= 2;
        if (text[end] != '.' || parts == 3)
            return false;
        at = end + 1;
    }
}

void setOs(VerbContext& context, WordReader& words) {
    const std::string version = words.word("a version such as 14.5 or 10.15.7", isVersion);
    words.end();
    change(context, [&](State& state) { state.osVersion = version; });
}

void setNetwork(VerbContext& context, WordReader& words) {
    const bool reachable = words.oneOf({"reachable", "unreachable"}) == 0;
    words.end();
    change(context, [&](State& state) { state.networkReachable = reachable; });
}

// The privacy database turns unreadable as it does without full disk access. A process running as root
// reads it all the same, so the flag in the state is what the program's own check relies on.
void setFullDiskAccess(VerbContext& context, WordReader& words) {
    const bool granted = words.oneOf({"granted", "denied"}) == 0;
    words.end();
    change(context, [&](State& state) {
        const RootItem database(context.layout, context.layout.tccDatabase(), LastLink::Follow);
        const mode_t mode = granted ? 0644 : 0;
        if (database.folder() < 0 ||
            ::fchmodat(database.folder(), database.name().c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
            const int number = database.folder() < 0 ? database.folderError() : errno;
            throw RuntimeError("Cannot change " + database.path().string() + ": " + std::strerror(number),
                               number);
        }
        state.fullDiskAccess = granted;
    });
}

void setBrastel(VerbContext& context, WordReader& words) {
    const bool installed = words.oneOf({"installed", "missing"}) == 0;
    words.end();
    if (installed)
        installApplication(context.layout, "Brastel");
    else
        removeItem(context.layout, context.layout.applications() / "Brastel.app");
}

void setVolume(VerbContext& context, WordReader& words) {
    const std::size_t which = words.oneOf({"output", "input", "muted"});
    if (which == 2) {
        const bool muted = words.oneOf({"yes", "no"}) == 0;
        words.end();
        change(context, [&](State& state) { state.volume.outputMuted = muted; });
        return;
    }
    const int level = words.number(0, 100);
    words.end();
    change(context, [&](State& state) {
        (which == 0 ? state.volume.outputVolume : state.volume.inputVolume) = level;
    });
}

// The bundle an application of this name would run from, or "" when none is installed.
std::string bundleNamed(const Layout& layout, const std::string& name) {
    for (const char* folder : {"/Applications", "/System/Library/CoreServices"}) {
        const std::string bundle = std::string(folder) + "/" + name + ".app";
        if (typeInRoot(layout, layout.fromMacPath(bundle)) == fs::file_type::directory)
            return bundle;
    }
    return "";
}

bool isName(std::string_view text) {
    return !text.empty();
}

// An application is the simulated Mac's when it is installed or runs. Starting one needs it there; hiding
// or showing one needs it running; quitting one that does not run leaves nothing to do.
void setApp(VerbContext& context, WordReader& words) {
    const std::string name = words.word("an application's name", isName);
    const std::size_t what = words.oneOf({"running", "hidden", "shown", "quit"});
    const bool starting = what == 0;
    const bool quitting = what == 3;
    std::optional<ActivationPolicy> policy;
    if (starting && !words.atEnd())
        policy = policyNamed(std::string(policyWords[words.oneOf(policyWords)]));
    words.end();
    const std::string bundle = bundleNamed(context.layout, name);
    change(context, [&](State& state) {
        const std::vector<SimulatedProcess*> running = processesNamed(state, name);
        if (running.empty() && bundle.empty())
            throw WrongUse(shownWord(name) + ": no application of this name is installed or running");
        if (running.empty() && !starting && !quitting)
            throw WrongUse(shownWord(name) + ": not running");
        if (starting && running.empty())
            launchProcess(
                state, {name, 0, policy.value_or(ActivationPolicy::Regular), false, bundle, 0, std::nullopt});
        for (SimulatedProcess* process : running) {
            if (policy)
                process->activationPolicy = *policy;
            if (!starting && !quitting)
                process->hidden = what == 1;
        }
        if (quitting)
            std::erase_if(state.processes,
                          [&](const SimulatedProcess& process) { return process.name == name; });
    });
}

bool isAnyText(std::string_view) {
    return true;
}

bool isStatusOrOff(std::string_view text) {
    return text == "off" || numberIn(text, 0, 255).has_value();
}

void setFail(VerbContext& context, WordReader& words) {
    FailureRule rule;
    rule.tool = toolNames[words.oneOf(toolNames)];
    const std::string status = words.word("off, or " + rangeText(0, 255), isStatusOrOff);
    const bool off = status == "off";
    if (off)
        words.end();
    else
        rule.status = *numberIn(status, 0, 255);
    const struct {
        std::string_view name;
        std::string FailureRule::*field;
        const char* expected;
    } options[] = {
        {"--args", &FailureRule::arguments, "a pattern of the arguments, such as 'write *'"},
        {"--stdout", &FailureRule::output, "the text for the standard output"},
        {"--stderr", &FailureRule::error, "the text for the standard error"},
    };
    while (!words.atEnd()) {
        const auto& option = words.rowNamed(options);
        rule.*option.field = words.word(option.expected, isAnyText);
    }
    change(context, [&](State& state) {
        if (off)
            std::erase_if(state.failures, [&](const FailureRule& each) { return each.tool == rule.tool; });
        else
            state.failures.push_back(rule);
    });
}

// The OSStatus every later insertion or removal of a login item answers; 0 lets them succeed again.
void setLoginItemsError(VerbContext& context, WordReader& words) {
    const int error =
        words.number(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    words.end();
    change(context, [&](State& state) { state.loginItemsError = error; });
}

// The general pasteboard holds the texts given, as one new change; "empty" leaves nothing on it.
void setPasteboard(VerbContext& context, WordReader& words) {
    const Words texts = words.rest("one text or more, or empty");
    const bool empty = texts.size() == 1 && texts[0] == "empty";
    change(context, [&](State& state) {
        state.pasteboardItems = empty ? Words() : texts;
        ++state.pasteboardChangeCount;
    });
}

struct Setting {
    std::string_view name;
    const char* synopsis;
    void (*apply)(VerbContext&, WordReader&);
};

constexpr Setting settings[] = {
    {"os", "os VERSION                      macOS version, e.g. 14.5", setOs},
    {"network", "network reachable|unreachable   what ping answers", setNetwork},
    {"full-disk-access", "full-disk-access granted|denied whether TCC.db can be read", setFullDiskAccess},
    {"brastel", "brastel installed|missing       /Applications/Brastel.app", setBrastel},
    {"volume", "volume output|input 0-100 | volume muted yes|no", setVolume},
    {"app", "app NAME running [regular|accessory|prohibited] | app NAME hidden|shown|quit", setApp},
    {"login-items-error",
     "login-items-error CODE          what adding or removing a login item answers (0: success)",
     setLoginItemsError},
    {"pasteboard", "pasteboard TEXT… | pasteboard empty  the general pasteboard's contents", setPasteboard},
    {"fail",
     "fail TOOL STATUS [--args GLOB] [--stdout TEXT] [--stderr TEXT] | fail TOOL off\n"
     "                                  the first matching rule answers in TOOL's place",
     setFail},
};

} // namespace

int runSet(VerbContext& context, const std::vector<std::string>& arguments) {
    const auto printUsage = [](std::ostream& out, const Setting* only) {
        out << "usage:\n";
        for (const Setting& each : settings) {
            if (only == nullptr || &each == only)
                out << "  simmac set " << each.synopsis << "\n";
        }
    };
    if (asksForHelp(arguments)) {
        printUsage(context.out, nullptr);
        return 0;
    }
    const Setting* setting = nullptr;
    try {
        WordReader words("set", arguments);
        setting = &words.rowNamed(settings);
        ensureSeeded(context.layout, context.simmac);
        setting->apply(context, words);
        return 0;
    } catch (const WrongUse& wrong) {
        context.err << "simmac: " << wrong.what() << "\n";
        printUsage(context.err, setting);
        return verbUsageStatus;
    }
}

} // namespace platform::simulated
