#include "Verbs.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/RootItem.h"
#include "platform/simulated/Seed.h"
#include "platform/simulated/StateStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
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

std::optional<int> numberIn(const std::string& text, int lowest, int highest) {
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// The one of two words, as a Boolean (true for the first); none for any other word.
std::optional<bool> choice(const Words& values, const char* yes, const char* no) {
    if (values.size() != 1 || (values[0] != yes && values[0] != no))
        return std::nullopt;
    return values[0] == yes;
}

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

bool setOs(VerbContext& context, const Words& values) {
    if (values.size() != 1 || !isVersion(values[0]))
        return false;
    change(context, [&](State& state) { state.osVersion = values[0]; });
    return true;
}

bool setNetwork(VerbContext& context, const Words& values) {
    const std::optional<bool> reachable = choice(values, "reachable", "unreachable");
    if (!reachable)
        return false;
    change(context, [&](State& state) { state.networkReachable = *reachable; });
    return true;
}

// The privacy database turns unreadable as it does without full disk access. A process running as root
// reads it all the same, so the flag in the state is what the program's own check relies on.
bool setFullDiskAccess(VerbContext& context, const Words& values) {
    const std::optional<bool> granted = choice(values, "granted", "denied");
    if (!granted)
        return false;
    change(context, [&](State& state) {
        const RootItem database(context.layout, context.layout.tccDatabase(), LastLink::Follow);
        const mode_t mode = *granted ? 0644 : 0;
        if (database.folder() < 0 ||
            ::fchmodat(database.folder(), database.name().c_str(), mode, AT_SYMLINK_NOFOLLOW) != 0) {
            const int number = database.folder() < 0 ? database.folderError() : errno;
            throw RuntimeError("Cannot change " + database.path().string() + ": " + std::strerror(number),
                               number);
        }
        state.fullDiskAccess = *granted;
    });
    return true;
}

bool setBrastel(VerbContext& context, const Words& values) {
    const std::optional<bool> installed = choice(values, "installed", "missing");
    if (!installed)
        return false;
    if (*installed)
        installApplication(context.layout, "Brastel");
    else
        removeItem(context.layout, context.layout.applications() / "Brastel.app");
    return true;
}

bool setVolume(VerbContext& context, const Words& values) {
    if (values.size() != 2)
        return false;
    if (values[0] == "muted") {
        const std::optional<bool> muted = choice({values[1]}, "yes", "no");
        if (muted)
            change(context, [&](State& state) { state.volume.outputMuted = *muted; });
        return muted.has_value();
    }
    const std::optional<int> level = numberIn(values[1], 0, 100);
    if (!level || (values[0] != "output" && values[0] != "input"))
        return false;
    change(context, [&](State& state) {
        (values[0] == "output" ? state.volume.outputVolume : state.volume.inputVolume) = *level;
    });
    return true;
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

bool setApp(VerbContext& context, const Words& values) {
    if (values.size() < 2 || values[0].empty())
        return false;
    const std::string& name = values[0];
    const std::string& what = values[1];
    std::optional<ActivationPolicy> policy;
    if (what == "running" && values.size() == 3)
        policy = policyNamed(values[2]);
    const bool wellFormed = (what == "running" && (values.size() == 2 || policy)) ||
                            ((what == "hidden" || what == "shown" || what == "quit") && values.size() == 2);
    if (!wellFormed)
        return false;
    const std::string bundle = bundleNamed(context.layout, name);
    change(context, [&](State& state) {
        const std::vector<SimulatedProcess*> running = processesNamed(state, name);
        if (what == "running" && running.empty())
            launchProcess(
                state, {name, 0, policy.value_or(ActivationPolicy::Regular), false, bundle, 0, std::nullopt});
        for (SimulatedProcess* process : running) {
            if (policy)
                process->activationPolicy = *policy;
            if (what == "hidden" || what == "shown")
                process->hidden = what == "hidden";
        }
        if (what == "quit")
            std::erase_if(state.processes,
                          [&](const SimulatedProcess& process) { return process.name == name; });
    });
    return true;
}

bool setFail(VerbContext& context, const Words& values) {
    if (values.size() < 2 || std::find(toolNames.begin(), toolNames.end(), values[0]) == toolNames.end())
        return false;
    FailureRule rule;
    rule.tool = values[0];
    const bool off = values[1] == "off" && values.size() == 2;
    const std::optional<int> status = numberIn(values[1], 0, 255);
    if (!off && !status)
        return false;
    rule.status = status.value_or(0);
    for (std::size_t i = 2; i < values.size(); i += 2) {
        if (i + 1 >= values.size())
            return false;
        if (values[i] == "--args")
            rule.arguments = values[i + 1];
        else if (values[i] == "--stdout")
            rule.output = values[i + 1];
        else if (values[i] == "--stderr")
            rule.error = values[i + 1];
        else
            return false;
    }
    change(context, [&](State& state) {
        if (off)
            std::erase_if(state.failures, [&](const FailureRule& each) { return each.tool == rule.tool; });
        else
            state.failures.push_back(rule);
    });
    return true;
}

// The OSStatus every later insertion or removal of a login item answers; 0 lets them succeed again.
bool setLoginItemsError(VerbContext& context, const Words& values) {
    const std::optional<int> error = values.size() == 1
                                         ? numberIn(values[0], std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max())
                                         : std::nullopt;
    if (error)
        change(context, [&](State& state) { state.loginItemsError = *error; });
    return error.has_value();
}

// The general pasteboard holds the texts given, as one new change; "empty" leaves nothing on it.
bool setPasteboard(VerbContext& context, const Words& values) {
    if (values.empty())
        return false;
    const bool empty = values.size() == 1 && values[0] == "empty";
    change(context, [&](State& state) {
        state.pasteboardItems = empty ? Words() : values;
        ++state.pasteboardChangeCount;
    });
    return true;
}

struct Setting {
    const char* name;
    const char* synopsis;
    bool (*apply)(VerbContext&, const Words&);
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
    const std::string what = arguments.empty() ? "" : arguments.front();
    const auto setting = std::find_if(std::begin(settings), std::end(settings),
                                      [&](const Setting& each) { return what == each.name; });
    if (setting != std::end(settings) && setting->apply(context, {arguments.begin() + 1, arguments.end()}))
        return 0;
    context.err << "usage:\n";
    for (const Setting& each : settings) {
        if (setting == std::end(settings) || &each == setting)
            context.err << "  simmac set " << each.synopsis << "\n";
    }
    return verbUsageStatus;
}

} // namespace platform::simulated
