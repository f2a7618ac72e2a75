/*
 * Converts the simulated Mac's State to a property list and back, and keeps the helpers that edit
 * its process list and look up failure rules. Each record type has a Fields table of keys, member
 * pointers and number ranges. The encode functions and the Reader both walk that same table with
 * std::apply, so the writer and the reader cannot drift apart. Reading starts from a default State
 * and overwrites only the keys present; a wrong kind or an out-of-range number throws a
 * RuntimeError naming the file and the key.
 */
#include "State.h"

#include "platform/RuntimeError.h"

#include <array>
#include <cstdint>
#include <fnmatch.h>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform::simulated {
namespace {

// policyName and policyNamed both search this table, so a word must appear here to be written or
// accepted.
constexpr std::array<std::pair<ActivationPolicy, const char*>, 3> policyNames = {{
    {ActivationPolicy::Regular, "regular"},
    {ActivationPolicy::Accessory, "accessory"},
    {ActivationPolicy::Prohibited, "prohibited"},
}};

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    // The separator depends on the text built so far, not on the position: {"write", "x"} gives
    // "write x", but {"", "x"} gives "x".
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// The values a number of the state file may take. The file is outside input: anything beyond them marks
// it damaged, before a narrowing or an increment could go wrong.
struct Range {
    // Both bounds are inclusive.
    std::int64_t lowest;
    std::int64_t highest;
};

// Identifiers and counters grow by one per change, so one read within 32 bits never overflows 64.
constexpr Range counter{0, std::numeric_limits<std::int32_t>::max()};
// A value of 101 for OutputVolume marks the file damaged.
constexpr Range percentage{0, 100};
constexpr Range exitStatus{0, 255};
// Spans int32, so narrowing a read LoginItemsError to int cannot lose bits.
constexpr Range osStatus{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
constexpr Range anySize{0, std::numeric_limits<std::int64_t>::max()};
// The whole int64 range, so options keep any bit pattern stored as a signed integer.
constexpr Range anyBits{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};

// One key of the state file, the member of a record that it holds and, for a number, its range.
template <typename Record, typename Value>
struct Field {
    const char* key;
    Value Record::*member;
    // The range is used only for integer members other than bool; others ignore it. Without an
    // explicit range, a number such as ProcessIdentifier, Restarts or Beeps must lie in 0 to
    // INT32_MAX.
    Range range = counter;
};

// Both deduction guides let Field{key, &Record::member} and Field{key, &Record::member, range}
// deduce the record and value types from the member pointer.
template <typename Record, typename Value>
Field(const char*, Value Record::*) -> Field<Record, Value>;

template <typename Record, typename Value>
Field(const char*, Value Record::*, Range) -> Field<Record, Value>;

// The keys of each record, in the order they are written. Reading and writing both walk these tables, so
// the file format is stated once. Vectors become arrays, nested records dictionaries.
template <typename Record>
struct Fields;

template <>
struct Fields<VolumeSettings> {
    // The member's type chooses the encoding: the int volumes are checked against percentage, and
    // the bool OutputMuted has no range check.
    static constexpr std::tuple all{
        Field{"OutputVolume", &VolumeSettings::outputVolume, percentage},
        Field{"OutputMuted", &VolumeSettings::outputMuted},
        Field{"InputVolume", &VolumeSettings::inputVolume, percentage},
    };
};

template <>
struct Fields<RealProcess> {
    static constexpr std::tuple all{
        Field{"ProcessIdentifier", &RealProcess::processIdentifier},
        Field{"StartTime", &RealProcess::startTime, anySize},
    };
};

template <>
struct Fields<SimulatedProcess> {
    // ActivationPolicy goes through its word, and the optional RealProcess becomes a nested
    // dictionary or is left out.
    static constexpr std::tuple all{
        Field{"Name", &SimulatedProcess::name},
        Field{"ProcessIdentifier", &SimulatedProcess::processIdentifier},
        Field{"ActivationPolicy", &SimulatedProcess::activationPolicy},
        Field{"Hidden", &SimulatedProcess::hidden},
        Field{"Bundle", &SimulatedProcess::bundle},
        Field{"Restarts", &SimulatedProcess::restarts},
        Field{"RealProcess", &SimulatedProcess::realProcess},
    };
};

template <>
struct Fields<FailureRule> {
    static constexpr std::tuple all{
        Field{"Tool", &FailureRule::tool},
        Field{"Arguments", &FailureRule::arguments},
        Field{"Status", &FailureRule::status, exitStatus},
        Field{"Output", &FailureRule::output},
        Field{"Error", &FailureRule::error},
    };
};

template <>
struct Fields<SharedFileEntry> {
    static constexpr std::tuple all{
        Field{"Name", &SharedFileEntry::name},
        Field{"Path", &SharedFileEntry::path},
    };
};

template <>
struct Fields<SimulatedDisk> {
    static constexpr std::tuple all{
        Field{"Identifier", &SimulatedDisk::identifier}, Field{"Sectors", &SimulatedDisk::sectors, anySize},
        Field{"Ejectable", &SimulatedDisk::ejectable},   Field{"VolumeName", &SimulatedDisk::volumeName},
        Field{"MountPoint", &SimulatedDisk::mountPoint},
    };
};

template <>
struct Fields<ProcessActivity> {
    static constexpr std::tuple all{
        Field{"Identifier", &ProcessActivity::identifier},
        Field{"ProcessIdentifier", &ProcessActivity::processIdentifier},
        Field{"Options", &ProcessActivity::options, anyBits}, // NSActivityOptions: unsigned bits
        Field{"Reason", &ProcessActivity::reason},
    };
};

template <>
struct Fields<State> {
    // Order here is the order of keys written to the file; a key added here is written and read
    // with no other change.
    static constexpr std::tuple all{
        Field{"OSVersion", &State::osVersion},
        Field{"NetworkReachable", &State::networkReachable},
        Field{"FullDiskAccess", &State::fullDiskAccess},
        Field{"Volume", &State::volume},
        Field{"Processes", &State::processes},
        Field{"NextProcessIdentifier", &State::nextProcessIdentifier},
        Field{"Failures", &State::failures},
        Field{"RecentApplications", &State::recentApplications},
        Field{"RecentDocuments", &State::recentDocuments},
        Field{"RecentServers", &State::recentServers},
        Field{"LoginItems", &State::loginItems},
        Field{"LoginItemsError", &State::loginItemsError, osStatus},
        Field{"HiddenItems", &State::hiddenItems},
        Field{"Disks", &State::disks},
        Field{"NextDiskNumber", &State::nextDiskNumber},
        Field{"Activities", &State::activities},
        Field{"NextActivityIdentifier", &State::nextActivityIdentifier},
        Field{"PasteboardItems", &State::pasteboardItems},
        Field{"PasteboardChangeCount", &State::pasteboardChangeCount},
        Field{"OpenedURLs", &State::openedURLs},
        Field{"Beeps", &State::beeps},
    };
};

// The node that holds a value in the state file.
Plist encode(const std::string& value) {
    return Plist::string(value);
}

Plist encode(bool value) {
    return Plist::boolean(value);
}

Plist encode(std::int64_t value) {
    return Plist::integer(value);
}

Plist encode(int value) {
    return Plist::integer(value);
}

Plist encode(ActivationPolicy policy) {
    // An unlisted policy value is written as "regular" through policyName's fallback.
    return Plist::string(policyName(policy));
}

// The declaration is needed before the vector overload so arrays of records can encode their items
// as dictionaries.
template <typename Record>
Plist encode(const Record& record);

template <typename Item>
Plist encode(const std::vector<Item>& items) {
    Plist list = Plist::array();
    for (const Item& item : items)
        list.append(encode(item));
    return list;
}

// Sets the key to the value; an optional value that is none leaves the key out, so files that never had
// it read back the same.
template <typename Value>
void encodeInto(Plist& dictionary, const char* key, const Value& value) {
    dictionary.set(key, encode(value));
}

template <typename Value>
void encodeInto(Plist& dictionary, const char* key, const std::optional<Value>& value) {
    if (value)
        encodeInto(dictionary, key, *value);
}

template <typename Record>
Plist encode(const Record& record) {
    Plist dictionary = Plist::dictionary();
    // A fold expression sets the keys one by one in table order.
    std::apply([&](const auto&... field) { (encodeInto(dictionary, field.key, record.*field.member), ...); },
               Fields<Record>::all);
    return dictionary;
}

// Reads the values of one state file. A value of the wrong kind names the file and the nearest key that
// holds it; a key that is missing, as in a file from an older version, leaves its default.
class Reader {
public:
    explicit Reader(const std::filesystem::path& source)
        : source_(source) {}

    // For exact types, overload resolution prefers these plain overloads to the generic Record
    // template below. The optional and vector templates are more specialized than that template,
    // so they win for those types.
    void read(const Plist& value, std::string& out, const std::string& key) const {
        out = scalar(value, &Plist::toString, key);
    }
    void read(const Plist& value, bool& out, const std::string& key) const {
        out = scalar(value, &Plist::toBool, key);
    }
    void read(const Plist& value, ActivationPolicy& out, const std::string& key) const {
        const std::optional<ActivationPolicy> policy = policyNamed(scalar(value, &Plist::toString, key));
        // An unknown word such as "background" makes the file damaged rather than falling back to
        // a policy.
        if (!policy)
            damaged(key);
        out = *policy;
    }

    template <typename Record>
    void read(const Plist& value, std::optional<Record>& out, const std::string& key) const {
        // emplace resets the record to its defaults, so nested keys missing from the file keep
        // default values.
        read(value, out.emplace(), key);
    }

    template <typename Item>
    void read(const Plist& value, std::vector<Item>& out, const std::string& key) const {
        if (value.kind() != Plist::Kind::Array)
            damaged(key);
        // A present array replaces the default contents entirely. An absent HiddenItems key keeps
        // the user's Library entry, while an empty array leaves no hidden items.
        out.clear();
        for (std::size_t i = 0; i < value.size(); ++i)
            read(value.at(i), out.emplace_back(), key);
    }

    template <typename Record>
    void read(const Plist& value, Record& out, const std::string& key) const {
        if (value.kind() != Plist::Kind::Dictionary)
            damaged(key);
        std::apply([&](const auto&... field) { (readField(value, out, field), ...); }, Fields<Record>::all);
    }

private:
    template <typename Record, typename Value>
    void readField(const Plist& dictionary, Record& out, const Field<Record, Value>& field) const {
        const std::optional<Plist> value = dictionary.get(field.key);
        // A missing key returns early, so the member keeps its default.
        if (!value)
            return;
        // bool is an integral type, so it is excluded here to reach the boolean read instead of
        // the range check.
        if constexpr (std::is_integral_v<Value> && !std::is_same_v<Value, bool>)
            out.*field.member = number<Value>(*value, field.range, field.key);
        else
            read(*value, out.*field.member, field.key);
    }

    template <typename Number>
    Number number(const Plist& value, Range range, const std::string& key) const {
        const std::int64_t read = scalar(value, &Plist::toInteger, key);
        // A Status of 300 exceeds exitStatus's 255 and throws "(Status)". After this check the
        // cast cannot change the value.
        if (read < range.lowest || read > range.highest)
            damaged(key);
        return static_cast<Number>(read);
    }

    template <typename Value>
    Value scalar(const Plist& value, Value (Plist::*getter)() const, const std::string& key) const {
        try {
            return (value.*getter)();
        } catch (const RuntimeError&) {
            damaged(key);
        }
    }

    // Being noreturn lets scalar and number end without a return after calling it.
    [[noreturn]] void damaged(const std::string& key) const {
        throw RuntimeError("Damaged state file: " + source_.string() + " (" + key + ")");
    }

    // Only a reference is held, so a Reader must not outlive the path it was given; stateFromPlist
    // uses a temporary Reader for that reason.
    const std::filesystem::path& source_;
};

} // namespace

std::string policyName(ActivationPolicy policy) {
    for (const auto& [each, name] : policyNames) {
        if (each == policy)
            return name;
    }
    // Reached only for a value missing from policyNames.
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
    // The arguments are joined once, so each rule's pattern matches the same single line.
    const std::string line = joined(arguments);
    for (const FailureRule& rule : state.failures) {
        // With flags 0, "*" also matches spaces and slashes: the pattern "write *" matches "write
        // com.apple.dock autohide -bool true". Rules are tried in list order and the first match
        // wins.
        if (rule.tool == tool &&
            (rule.arguments.empty() || ::fnmatch(rule.arguments.c_str(), line.c_str(), 0) == 0))
            return &rule;
    }
    return nullptr;
}

std::int64_t launchProcess(State& state, SimulatedProcess process) {
    // Post-increment: with nextProcessIdentifier 500, the process gets 500 and the next one will
    // get 501.
    process.processIdentifier = state.nextProcessIdentifier++;
    state.processes.push_back(std::move(process));
    // Read from back() because process was moved from.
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
    // With two matching processes and nextProcessIdentifier 510, they become 510 and 511 and the
    // counter reaches 512. Both are unhidden and each has one more restart counted.
    for (SimulatedProcess* process : found) {
        process->processIdentifier = state.nextProcessIdentifier++;
        process->hidden = false;
        ++process->restarts;
    }
    // Zero when no process has the name, and nothing changes in that case.
    return static_cast<int>(found.size());
}

Plist toPlist(const State& state) {
    return encode(state);
}

State stateFromPlist(const Plist& plist, const std::filesystem::path& source) {
    State state;
    // Reading into a default State is what lets missing keys keep their defaults. A root that is
    // not a dictionary is reported as "top level".
    Reader(source).read(plist, state, "top level");
    return state;
}

} // namespace platform::simulated
