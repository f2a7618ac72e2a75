#include "State.h"

#include "platform/RuntimeError.h"

#include <array>
#include <fnmatch.h>
#include <utility>

namespace platform::simulated {
namespace {

constexpr std::array<std::pair<ActivationPolicy, const char*>, 3> policyNames = {{
    {ActivationPolicy::Regular, "regular"},
    {ActivationPolicy::Accessory, "accessory"},
    {ActivationPolicy::Prohibited, "prohibited"},
}};

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Reads one dictionary of the state file; a value of the wrong kind names the file and the key.
class Reader {
public:
    Reader(const Plist& dictionary, const std::filesystem::path& source, const std::string& name)
        : dictionary_(dictionary)
        , source_(source) {
        if (dictionary_.kind() != Plist::Kind::Dictionary)
            damaged(name);
    }

    void read(const char* key, std::string& value) const { read(key, value, &Plist::toString); }
    void read(const char* key, bool& value) const { read(key, value, &Plist::toBool); }
    void read(const char* key, std::int64_t& value) const { read(key, value, &Plist::toInteger); }
    void read(const char* key, int& value) const {
        std::int64_t wide = value;
        read(key, wide);
        value = static_cast<int>(wide);
    }
    void read(const char* key, ActivationPolicy& value) const {
        std::string name = policyName(value);
        read(key, name);
        const std::optional<ActivationPolicy> policy = policyNamed(name);
        if (!policy)
            damaged(key);
        value = *policy;
    }

    template <typename Item, typename Decode>
    void readList(const char* key, std::vector<Item>& items, Decode decode) const {
        const std::optional<Plist> list = dictionary_.get(key);
        if (!list)
            return;
        if (list->kind() != Plist::Kind::Array)
            damaged(key);
        items.clear();
        for (std::size_t i = 0; i < list->size(); ++i)
            items.push_back(decode(Reader(list->at(i), source_, key)));
    }

    void readStrings(const char* key, std::vector<std::string>& items) const {
        const std::optional<Plist> list = dictionary_.get(key);
        if (!list)
            return;
        if (list->kind() != Plist::Kind::Array)
            damaged(key);
        items.clear();
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (list->at(i).kind() != Plist::Kind::String)
                damaged(key);
            items.push_back(list->at(i).toString());
        }
    }

    Reader child(const char* key) const {
        return Reader(dictionary_.get(key).value_or(Plist::dictionary()), source_, key);
    }

private:
    template <typename Value, typename Getter>
    void read(const char* key, Value& value, Getter getter) const {
        const std::optional<Plist> item = dictionary_.get(key);
        if (!item)
            return;
        try {
            value = ((*item).*getter)();
        } catch (const RuntimeError&) {
            damaged(key);
        }
    }

    [[noreturn]] void damaged(const std::string& what) const {
        throw RuntimeError("Damaged state file: " + source_.string() + " (" + what + ")");
    }

    Plist dictionary_;
    const std::filesystem::path& source_;
};

Plist entriesToPlist(const std::vector<SharedFileEntry>& entries) {
    Plist list = Plist::array();
    for (const SharedFileEntry& entry : entries) {
        Plist item = Plist::dictionary();
        item.set("Name", Plist::string(entry.name));
        item.set("Path", Plist::string(entry.path));
        list.append(item);
    }
    return list;
}

Plist stringsToPlist(const std::vector<std::string>& strings) {
    Plist list = Plist::array();
    for (const std::string& text : strings)
        list.append(Plist::string(text));
    return list;
}

SharedFileEntry entryFromReader(const Reader& reader) {
    SharedFileEntry entry;
    reader.read("Name", entry.name);
    reader.read("Path", entry.path);
    return entry;
}

} // namespace

std::string policyName(ActivationPolicy policy) {
    for (const auto& [each, name] : policyNames) {
        if (each == policy)
            return name;
    }
    return "regular";
}

std::optional<ActivationPolicy> policyNamed(const std::string& name) {
    for (const auto& [policy, each] : policyNames) {
        if (name == each)
            return policy;
    }
    return std::nullopt;
}

const FailureRule* findFailure(const State& state, const std::string& tool,
                               const std::vector<std::string>& arguments) {
    const std::string line = joined(arguments);
    for (const FailureRule& rule : state.failures) {
        if (rule.tool == tool &&
            (rule.arguments.empty() || ::fnmatch(rule.arguments.c_str(), line.c_str(), 0) == 0))
            return &rule;
    }
    return nullptr;
}

std::int64_t launchProcess(State& state, SimulatedProcess process) {
    process.processIdentifier = state.nextProcessIdentifier++;
    state.processes.push_back(std::move(process));
    return state.processes.back().processIdentifier;
}

std::vector<SimulatedProcess*> processesNamed(State& state, const std::string& name) {
    std::vector<SimulatedProcess*> found;
    for (SimulatedProcess& process : state.processes) {
        if (process.name == name)
            found.push_back(&process);
    }
    return found;
}

int restartProcesses(State& state, const std::string& name) {
    const std::vector<SimulatedProcess*> found = processesNamed(state, name);
    for (SimulatedProcess* process : found) {
        process->processIdentifier = state.nextProcessIdentifier++;
        process->hidden = false;
        ++process->restarts;
    }
    return static_cast<int>(found.size());
}

Plist toPlist(const State& state) {
    Plist plist = Plist::dictionary();
    plist.set("OSVersion", Plist::string(state.osVersion));
    plist.set("NetworkReachable", Plist::boolean(state.networkReachable));
    plist.set("FullDiskAccess", Plist::boolean(state.fullDiskAccess));

    Plist volume = Plist::dictionary();
    volume.set("OutputVolume", Plist::integer(state.volume.outputVolume));
    volume.set("OutputMuted", Plist::boolean(state.volume.outputMuted));
    volume.set("InputVolume", Plist::integer(state.volume.inputVolume));
    plist.set("Volume", volume);

    Plist processes = Plist::array();
    for (const SimulatedProcess& process : state.processes) {
        Plist item = Plist::dictionary();
        item.set("Name", Plist::string(process.name));
        item.set("ProcessIdentifier", Plist::integer(process.processIdentifier));
        item.set("ActivationPolicy", Plist::string(policyName(process.activationPolicy)));
        item.set("Hidden", Plist::boolean(process.hidden));
        item.set("Bundle", Plist::string(process.bundle));
        item.set("Restarts", Plist::integer(process.restarts));
        processes.append(item);
    }
    plist.set("Processes", processes);
    plist.set("NextProcessIdentifier", Plist::integer(state.nextProcessIdentifier));

    Plist failures = Plist::array();
    for (const FailureRule& rule : state.failures) {
        Plist item = Plist::dictionary();
        item.set("Tool", Plist::string(rule.tool));
        item.set("Arguments", Plist::string(rule.arguments));
        item.set("Status", Plist::integer(rule.status));
        item.set("Output", Plist::string(rule.output));
        item.set("Error", Plist::string(rule.error));
        failures.append(item);
    }
    plist.set("Failures", failures);

    plist.set("RecentApplications", entriesToPlist(state.recentApplications));
    plist.set("RecentDocuments", entriesToPlist(state.recentDocuments));
    plist.set("RecentServers", entriesToPlist(state.recentServers));
    plist.set("LoginItems", entriesToPlist(state.loginItems));
    plist.set("HiddenItems", stringsToPlist(state.hiddenItems));

    Plist disks = Plist::array();
    for (const SimulatedDisk& disk : state.disks) {
        Plist item = Plist::dictionary();
        item.set("Identifier", Plist::string(disk.identifier));
        item.set("Sectors", Plist::integer(disk.sectors));
        item.set("Ejectable", Plist::boolean(disk.ejectable));
        item.set("VolumeName", Plist::string(disk.volumeName));
        item.set("MountPoint", Plist::string(disk.mountPoint));
        disks.append(item);
    }
    plist.set("Disks", disks);
    plist.set("NextDiskNumber", Plist::integer(state.nextDiskNumber));

    Plist activities = Plist::array();
    for (const ProcessActivity& activity : state.activities) {
        Plist item = Plist::dictionary();
        item.set("Identifier", Plist::integer(activity.identifier));
        item.set("ProcessIdentifier", Plist::integer(activity.processIdentifier));
        item.set("Options", Plist::integer(activity.options));
        item.set("Reason", Plist::string(activity.reason));
        activities.append(item);
    }
    plist.set("Activities", activities);
    plist.set("NextActivityIdentifier", Plist::integer(state.nextActivityIdentifier));

    plist.set("PasteboardItems", stringsToPlist(state.pasteboardItems));
    plist.set("PasteboardChangeCount", Plist::integer(state.pasteboardChangeCount));
    plist.set("OpenedURLs", stringsToPlist(state.openedURLs));
    return plist;
}

State stateFromPlist(const Plist& plist, const std::filesystem::path& source) {
    const Reader reader(plist, source, "top level");
    State state;
    reader.read("OSVersion", state.osVersion);
    reader.read("NetworkReachable", state.networkReachable);
    reader.read("FullDiskAccess", state.fullDiskAccess);

    const Reader volume = reader.child("Volume");
    volume.read("OutputVolume", state.volume.outputVolume);
    volume.read("OutputMuted", state.volume.outputMuted);
    volume.read("InputVolume", state.volume.inputVolume);

    reader.readList("Processes", state.processes, [](const Reader& item) {
        SimulatedProcess process;
        item.read("Name", process.name);
        item.read("ProcessIdentifier", process.processIdentifier);
        item.read("ActivationPolicy", process.activationPolicy);
        item.read("Hidden", process.hidden);
        item.read("Bundle", process.bundle);
        item.read("Restarts", process.restarts);
        return process;
    });
    reader.read("NextProcessIdentifier", state.nextProcessIdentifier);

    reader.readList("Failures", state.failures, [](const Reader& item) {
        FailureRule rule;
        item.read("Tool", rule.tool);
        item.read("Arguments", rule.arguments);
        item.read("Status", rule.status);
        item.read("Output", rule.output);
        item.read("Error", rule.error);
        return rule;
    });

    reader.readList("RecentApplications", state.recentApplications, entryFromReader);
    reader.readList("RecentDocuments", state.recentDocuments, entryFromReader);
    reader.readList("RecentServers", state.recentServers, entryFromReader);
    reader.readList("LoginItems", state.loginItems, entryFromReader);
    reader.readStrings("HiddenItems", state.hiddenItems);

    reader.readList("Disks", state.disks, [](const Reader& item) {
        SimulatedDisk disk;
        item.read("Identifier", disk.identifier);
        item.read("Sectors", disk.sectors);
        item.read("Ejectable", disk.ejectable);
        item.read("VolumeName", disk.volumeName);
        item.read("MountPoint", disk.mountPoint);
        return disk;
    });
    reader.read("NextDiskNumber", state.nextDiskNumber);

    reader.readList("Activities", state.activities, [](const Reader& item) {
        ProcessActivity activity;
        item.read("Identifier", activity.identifier);
        item.read("ProcessIdentifier", activity.processIdentifier);
        item.read("Options", activity.options);
        item.read("Reason", activity.reason);
        return activity;
    });
    reader.read("NextActivityIdentifier", state.nextActivityIdentifier);

    reader.readStrings("PasteboardItems", state.pasteboardItems);
    reader.read("PasteboardChangeCount", state.pasteboardChangeCount);
    reader.readStrings("OpenedURLs", state.openedURLs);
    return state;
}

} // namespace platform::simulated
