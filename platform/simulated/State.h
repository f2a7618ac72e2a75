#pragma once

#include "Layout.h"
#include "Plist.h"
#include "platform/Workspace.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::simulated {

// A process of the machine the simulated Mac runs on, known by its id and its start time, so that a later
// process given the same id is not taken for it.
struct RealProcess {
    std::int64_t processIdentifier = 0;
    std::int64_t startTime = 0; // in clock ticks after boot, as /proc/PID/stat gives it
    bool operator==(const RealProcess&) const = default;
};

// One running process of the simulated Mac.
struct SimulatedProcess {
    std::string name; // the process name killall matches, also the localized name
    std::int64_t processIdentifier = 0;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
    bool hidden = false;
    std::string bundle;        // macOS path of its bundle ("/System/Library/CoreServices/Finder.app")
    std::int64_t restarts = 0; // how often killall has restarted it
    // The real program it stands for (the program itself); none for the simulated Mac's own processes.
    std::optional<RealProcess> realProcess;
    bool operator==(const SimulatedProcess&) const = default;
};

// Makes a tool answer with a given status and text instead of doing its work, to drive error branches.
struct FailureRule {
    std::string tool;      // one of toolNames (Seed.h): "defaults", "osascript", "killall" …
    std::string arguments; // glob (fnmatch) over the arguments joined by single spaces; empty matches all
    int status = 1;
    std::string output; // printed on standard output
    std::string error;  // printed on standard error
    bool operator==(const FailureRule&) const = default;
};

// The volume settings of AppleScript's `get volume settings`.
struct VolumeSettings {
    int outputVolume = 50;
    bool outputMuted = false;
    int inputVolume = 50;
    bool operator==(const VolumeSettings&) const = default;
};

// An entry of a LaunchServices shared file list.
struct SharedFileEntry {
    std::string name;
    std::string path; // macOS path
    bool operator==(const SharedFileEntry&) const = default;
};

// A RAM device attached with hdiutil; once formatted, its one volume is mounted under /Volumes.
struct SimulatedDisk {
    std::string identifier;   // "disk4"
    std::int64_t sectors = 0; // of 512 bytes
    bool ejectable = true;
    std::string volumeName; // empty until formatted
    std::string mountPoint; // macOS path ("/Volumes/RAMDisk"), empty while not mounted
    bool operator==(const SimulatedDisk&) const = default;
};

// An NSProcessInfo activity that a process holds.
struct ProcessActivity {
    std::int64_t identifier = 0;
    std::int64_t processIdentifier = 0; // who holds it
    std::int64_t options = 0;           // NSActivityOptions
    std::string reason;
    bool operator==(const ProcessActivity&) const = default;
};

// What the simulated Mac holds beyond its files: kept in simmac/state.plist.
struct State {
    std::string osVersion = "15.0"; // ProductVersion, "major.minor[.patch]"
    bool networkReachable = true;   // what ping answers
    bool fullDiskAccess = true;     // whether TCC.db is readable
    VolumeSettings volume;
    std::vector<SimulatedProcess> processes; // in the order the system lists them
    std::int64_t nextProcessIdentifier = 500;
    std::vector<FailureRule> failures;
    std::vector<SharedFileEntry> recentApplications;
    std::vector<SharedFileEntry> recentDocuments;
    std::vector<SharedFileEntry> recentServers;
    std::vector<SharedFileEntry> loginItems;
    int loginItemsError = 0; // OSStatus: when not 0, every insertion or removal of a login item fails with it
    // macOS paths whose Finder visibility flag is off; macOS hides the user's Library out of the box.
    std::vector<std::string> hiddenItems{"/Users/" + Layout::userName() + "/Library"};
    std::vector<SimulatedDisk> disks;
    std::int64_t nextDiskNumber = 4; // disk0 to disk3: the internal drive and its APFS containers
    std::vector<ProcessActivity> activities;
    std::int64_t nextActivityIdentifier = 1;
    std::vector<std::string> pasteboardItems; // the general pasteboard's contents, as text
    std::int64_t pasteboardChangeCount = 0;
    std::vector<std::string> openedURLs; // every URL opened, oldest first
    std::int64_t beeps = 0;              // system beeps sounded
    bool operator==(const State&) const = default;
};

// The word the state file and simmac use for a policy ("regular", "accessory", "prohibited"), and back.
std::string policyName(ActivationPolicy policy);
std::optional<ActivationPolicy> policyNamed(const std::string& name);

// The first rule for this tool whose pattern matches the arguments, or none.
const FailureRule* findFailure(const State& state, const std::string& tool,
                               const std::vector<std::string>& arguments);

// Starts a process with a fresh identifier (the one in `process` is ignored); answers the identifier.
std::int64_t launchProcess(State& state, SimulatedProcess process);

// The processes with this exact name, in list order.
std::vector<SimulatedProcess*> processesNamed(State& state, const std::string& name);

// Restarts every process of this name as launchd would: a new identifier, one more restart counted.
// Answers how many were restarted.
int restartProcesses(State& state, const std::string& name);

// The state as a property list, and back. fromPlist throws RuntimeError naming `source` for a value of
// the wrong kind; keys missing from an older file take their defaults.
Plist toPlist(const State& state);
State stateFromPlist(const Plist& plist, const std::filesystem::path& source);

} // namespace platform::simulated
