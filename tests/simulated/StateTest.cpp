#include "platform/simulated/State.h"

#include "platform/RuntimeError.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace platform::simulated;
using platform::ActivationPolicy;

// Every part of the state away from its default.
State everyPartSet() {
    State state;
    state.osVersion = "14.5";
    state.networkReachable = false;
    state.fullDiskAccess = false;
    state.volume = {30, true, 70};
    state.processes = {{"Finder", 501, ActivationPolicy::Accessory, true, "/F.app", 2, std::nullopt},
                       {"Agent", 502, ActivationPolicy::Prohibited, false, "/G.app", 0, std::nullopt}};
    state.nextProcessIdentifier = 503;
    state.failures = {{"ping", "-c *", 2, "out", "err"}};
    state.recentApplications = {{"Safari", "/A/Safari.app"}};
    state.recentDocuments = {{"a.txt", "/a.txt"}};
    state.recentServers = {{"srv", "afp://srv"}};
    state.loginItems = {{"Orvenil", "/A/Orvenil.app"}};
    state.loginItemsError = -60;
    state.hiddenItems = {"/secret"};
    state.disks = {{"disk4", 8, false, "RAMDisk", "/Volumes/RAMDisk"}};
    state.nextDiskNumber = 5;
    state.activities = {{7, 501, 255, "busy"}};
    state.nextActivityIdentifier = 8;
    state.pasteboardItems = {"un"};
    state.pasteboardChangeCount = 3;
    state.openedURLs = {"https://example.com/"};
    state.beeps = 2;
    return state;
}

// everyPartSet() as roots already on disk hold it: these keys and kinds must keep loading.
const char* const writtenBefore = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>OSVersion</key><string>14.5</string>
<key>NetworkReachable</key><false/>
<key>FullDiskAccess</key><false/>
<key>Volume</key><dict><key>OutputVolume</key><integer>30</integer><key>OutputMuted</key><true/>
  <key>InputVolume</key><integer>70</integer></dict>
<key>Processes</key><array>
  <dict><key>Name</key><string>Finder</string><key>ProcessIdentifier</key><integer>501</integer>
    <key>ActivationPolicy</key><string>accessory</string><key>Hidden</key><true/>
    <key>Bundle</key><string>/F.app</string><key>Restarts</key><integer>2</integer></dict>
  <dict><key>Name</key><string>Agent</string><key>ProcessIdentifier</key><integer>502</integer>
    <key>ActivationPolicy</key><string>prohibited</string><key>Hidden</key><false/>
    <key>Bundle</key><string>/G.app</string><key>Restarts</key><integer>0</integer></dict></array>
<key>NextProcessIdentifier</key><integer>503</integer>
<key>Failures</key><array><dict><key>Tool</key><string>ping</string><key>Arguments</key><string>-c *</string>
  <key>Status</key><integer>2</integer><key>Output</key><string>out</string>
  <key>Error</key><string>err</string></dict></array>
<key>RecentApplications</key><array>
  <dict><key>Name</key><string>Safari</string><key>Path</key><string>/A/Safari.app</string></dict></array>
<key>RecentDocuments</key><array>
  <dict><key>Name</key><string>a.txt</string><key>Path</key><string>/a.txt</string></dict></array>
<key>RecentServers</key><array>
  <dict><key>Name</key><string>srv</string><key>Path</key><string>afp://srv</string></dict></array>
<key>LoginItems</key><array>
  <dict><key>Name</key><string>Orvenil</string><key>Path</key><string>/A/Orvenil.app</string></dict></array>
<key>LoginItemsError</key><integer>-60</integer>
<key>HiddenItems</key><array><string>/secret</string></array>
<key>Disks</key><array><dict><key>Identifier</key><string>disk4</string><key>Sectors</key><integer>8</integer>
  <key>Ejectable</key><false/><key>VolumeName</key><string>RAMDisk</string>
  <key>MountPoint</key><string>/Volumes/RAMDisk</string></dict></array>
<key>NextDiskNumber</key><integer>5</integer>
<key>Activities</key><array><dict><key>Identifier</key><integer>7</integer>
  <key>ProcessIdentifier</key><integer>501</integer><key>Options</key><integer>255</integer>
  <key>Reason</key><string>busy</string></dict></array>
<key>NextActivityIdentifier</key><integer>8</integer>
<key>PasteboardItems</key><array><string>un</string></array>
<key>PasteboardChangeCount</key><integer>3</integer>
<key>OpenedURLs</key><array><string>https://example.com/</string></array>
<key>Beeps</key><integer>2</integer>
</dict></plist>
)";

TEST(StateFile, ReadsWhatEarlierRootsHoldAndWritesItBackTheSame) {
    const State state = everyPartSet();
    const Plist before = Plist::parse(writtenBefore, "state.plist");
    EXPECT_EQ(stateFromPlist(before, "state.plist"), state);
    EXPECT_EQ(toPlist(state).toXml(), before.toXml());
}

// Only the program's own record names a real process; the others are written as before.
TEST(StateFile, AProcessOfARealProgramKeepsItsIdentity) {
    State state = everyPartSet();
    state.processes.front().realProcess = RealProcess{4242, 1234567};
    const Plist written = toPlist(state);
    EXPECT_EQ(written.get("Processes")->at(0).get("RealProcess")->get("StartTime")->toInteger(), 1234567);
    EXPECT_FALSE(written.get("Processes")->at(1).get("RealProcess"));
    EXPECT_EQ(stateFromPlist(Plist::parse(written.toXml(), "state.plist"), "state.plist"), state);
}

TEST(StateFile, MissingKeysTakeTheirDefaults) {
    EXPECT_EQ(stateFromPlist(Plist::dictionary(), "state.plist"), State{});

    Plist process = Plist::dictionary();
    process.set("Name", Plist::string("Finder"));
    Plist processes = Plist::array();
    processes.append(process);
    Plist plist = Plist::dictionary();
    plist.set("Processes", processes);
    SimulatedProcess finder;
    finder.name = "Finder";
    State expected;
    expected.processes = {finder};
    EXPECT_EQ(stateFromPlist(plist, "state.plist"), expected);
}

Plist listOf(const Plist& item) {
    Plist list = Plist::array();
    list.append(item);
    return list;
}

Plist dictionaryWith(const char* key, const Plist& value) {
    Plist dictionary = Plist::dictionary();
    dictionary.set(key, value);
    return dictionary;
}

struct WrongValue {
    const char* named;    // the key the message names
    const char* topLevel; // where the value goes; nullptr: it is the whole file
    Plist value;
};

// Loading `each` into an otherwise sound state fails with the message naming the file and the key.
void expectNamed(const WrongValue& each) {
    Plist plist = toPlist(everyPartSet());
    if (each.topLevel == nullptr)
        plist = each.value;
    else
        plist.set(each.topLevel, each.value);
    try {
        stateFromPlist(plist, "/mac/simmac/state.plist");
        ADD_FAILURE() << "loaded despite a wrong " << each.named;
    } catch (const platform::RuntimeError& error) {
        EXPECT_STREQ(
            error.what(),
            ("Damaged state file: /mac/simmac/state.plist (" + std::string(each.named) + ")").c_str());
    }
}

TEST(StateFile, NamesTheFileAndTheKeyOfAValueOfTheWrongKind) {
    const WrongValue cases[] = {
        {"top level", nullptr, Plist::array()},
        {"OSVersion", "OSVersion", Plist::integer(3)},
        {"NextDiskNumber", "NextDiskNumber", Plist::real(3)},
        {"Volume", "Volume", Plist::array()},
        {"OutputVolume", "Volume", dictionaryWith("OutputVolume", Plist::string("loud"))},
        {"Processes", "Processes", Plist::string("Finder")},
        {"Processes", "Processes", listOf(Plist::integer(1))},
        {"Hidden", "Processes", listOf(dictionaryWith("Hidden", Plist::string("no")))},
        {"ActivationPolicy", "Processes", listOf(dictionaryWith("ActivationPolicy", Plist::string("weird")))},
        {"ActivationPolicy", "Processes", listOf(dictionaryWith("ActivationPolicy", Plist::integer(1)))},
        {"Status", "Failures", listOf(dictionaryWith("Status", Plist::boolean(true)))},
        {"Path", "LoginItems", listOf(dictionaryWith("Path", Plist::boolean(true)))},
        {"Sectors", "Disks", listOf(dictionaryWith("Sectors", Plist::string("8")))},
        {"Reason", "Activities", listOf(dictionaryWith("Reason", Plist::integer(1)))},
        {"HiddenItems", "HiddenItems", Plist::boolean(true)},
        {"HiddenItems", "HiddenItems", listOf(Plist::integer(1))},
    };
    for (const WrongValue& each : cases)
        expectNamed(each);
}

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t beyond32Bits = std::int64_t{1} << 32;

// Counters that a change increments, and levels held in an int, must never overflow or narrow.
TEST(StateFile, NamesTheFileAndTheKeyOfANumberOutOfRange) {
    const WrongValue cases[] = {
        {"NextProcessIdentifier", "NextProcessIdentifier", Plist::integer(largest)},
        {"NextProcessIdentifier", "NextProcessIdentifier", Plist::integer(-1)},
        {"NextDiskNumber", "NextDiskNumber", Plist::integer(largest)},
        {"NextActivityIdentifier", "NextActivityIdentifier", Plist::integer(largest)},
        {"PasteboardChangeCount", "PasteboardChangeCount", Plist::integer(largest)},
        {"Beeps", "Beeps", Plist::integer(largest)},
        {"Restarts", "Processes", listOf(dictionaryWith("Restarts", Plist::integer(largest)))},
        {"ProcessIdentifier", "Processes", listOf(dictionaryWith("ProcessIdentifier", Plist::integer(-5)))},
        {"OutputVolume", "Volume", dictionaryWith("OutputVolume", Plist::integer(101))},
        {"OutputVolume", "Volume", dictionaryWith("OutputVolume", Plist::integer(beyond32Bits + 50))},
        {"InputVolume", "Volume", dictionaryWith("InputVolume", Plist::integer(-1))},
        {"Status", "Failures", listOf(dictionaryWith("Status", Plist::integer(256)))},
        {"Sectors", "Disks", listOf(dictionaryWith("Sectors", Plist::integer(-8)))},
        {"StartTime", "Processes",
         listOf(dictionaryWith("RealProcess", dictionaryWith("StartTime", Plist::integer(-1))))},
    };
    for (const WrongValue& each : cases)
        expectNamed(each);
}

TEST(StateFile, NumbersAtTheEdgesOfTheirRangesLoad) {
    State state = everyPartSet();
    state.volume = {0, false, 100};
    state.nextProcessIdentifier = std::numeric_limits<std::int32_t>::max();
    state.failures.front().status = 255;
    state.disks.front().sectors = largest;
    state.activities.front().options = static_cast<std::int64_t>(0xFF000000FFULL << 24); // top bit set
    EXPECT_EQ(stateFromPlist(Plist::parse(toPlist(state).toXml(), "state.plist"), "state.plist"), state);
}

} // namespace
