#include "PlistSamples.h"
#include "SimulatedMacTest.h"
#include "platform/simulated/AtomicFile.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/StateStore.h"

#include <functional>
#include <limits>

namespace {

using namespace platform::simulated;
using simtest::Answer;

class Concurrency : public simtest::SimulatedMacTest {};

// The shell finds no program of the machine but sh and sqlite3, so the counting is spelt out.
const std::string sixteen = "sixteen='1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16'; ";

TEST_F(Concurrency, SixteenWritersOfOneDomainLoseNoKey) {
    // Half spell the domain with a capital: still one domain, one file.
    const Answer answer =
        sh(sixteen + "for i in $sixteen; do d=com.example.race; [ $((i % 2)) -eq 0 ] && d=com.example.Race;"
                     " defaults write $d key$i -int $i & done; wait");
    ASSERT_EQ(answer.status, 0) << answer.error;
    const auto domain = PreferenceStore(layout()).readDomain("com.example.race", PreferenceScope::AnyHost);
    ASSERT_TRUE(domain);
    ASSERT_EQ(domain->keys().size(), 16u);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(domain->get("key" + std::to_string(i))->toInteger(), i);
    int files = 0;
    for (const auto& file : PreferenceStore(layout()).domainFiles())
        files += file.filename().string().starts_with("com.example.") ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(Concurrency, SixteenRestartsAreAllCounted) {
    ASSERT_EQ(sh(sixteen + "for i in $sixteen; do killall Dock & done; wait").status, 0);
    State state = StateStore(layout()).load();
    EXPECT_EQ(processesNamed(state, "Dock").front()->restarts, 16);
}

struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DamageCase& each, std::ostream* stream) {
    *stream << each.name;
}

// A binary domain of one key and its text, with some bytes of the binary list replaced.
std::string binaryDomainWith(const std::string& key, const std::string& text, const std::string& from,
                             const std::string& to) {
    Plist values = Plist::dictionary();
    values.set(key, Plist::string(text));
    std::string binary = values.toBinary();
    return binary.replace(binary.find(from), from.size(), to);
}

const DamageCase damageCases[] = {
    {"TruncatedBinary", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
    {"TruncatedXml",
     [](const std::string& bytes) {
         const std::string xml = Plist::parse(bytes, "seed").toXml();
         return xml.substr(0, xml.size() - 20);
     }},
    {"Empty", [](const std::string&) { return std::string(); }},
    {"NotADictionary", [](const std::string&) { return Plist::string("text").toXml(); }},
    {"DeeplyNestedXml", [](const std::string&) { return simtest::nestedXml(200000); }},
    {"DeeplyNestedBinary", [](const std::string&) { return simtest::nestedBinary(300000); }},
    // A binary list keeps ASCII text as bytes, which may be no UTF-8, and other text as UTF-16, which may
    // hold a NUL: the first could not be written back, the second not even read.
    {"TextNotUtf8",
     [](const std::string&) { return binaryDomainWith("FXPreferredViewStyle", "Nlsv", "Nlsv", "N\xC8sv"); }},
    {"TextWithNul",
     [](const std::string&) {
         return binaryDomainWith("FXPreferredViewStyle", "Nlsé", std::string("\0N\0l", 4),
                                 std::string("\0N\0\0", 4));
     }},
    {"KeyWithNul",
     [](const std::string&) {
         return binaryDomainWith("Clé", "Nlsv", std::string("\0C\0l", 4), std::string("\0C\0\0", 4));
     }},
};

class DamagedPreferences : public simtest::SimulatedMacTest,
                           public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedPreferences, AreNamedAndLeftAlone) {
    const auto file = layout().preferences() / "com.apple.finder.plist";
    const std::string damaged = GetParam().damage(readWholeFile(layout(), file).value());
    writeFileAtomically(layout(), file, damaged);

    for (const char* line : {"defaults read com.apple.finder FXPreferredViewStyle",
                             "defaults write com.apple.finder CreateDesktop -bool false"}) {
        const Answer answer = sh(line);
        EXPECT_EQ(answer.status, 2) << line;
        EXPECT_EQ(answer.error, "defaults: Damaged property list: " + file.string() + "\n") << line;
    }
    EXPECT_EQ(readWholeFile(layout(), file), damaged);
    EXPECT_EQ(sh("defaults read com.apple.dock orientation").output, "bottom\n");
    const Answer show = simmac({"show"});
    EXPECT_EQ(show.status, 0);
    EXPECT_NE(show.output.find("Damaged property list: " + file.string()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Simmac, DamagedPreferences, ::testing::ValuesIn(damageCases), simtest::caseName);

const DamageCase stateDamageCases[] = {
    damageCases[0],
    damageCases[1],
    {"DeeplyNestedXml", [](const std::string&) { return simtest::nestedXml(200000); }},
    {"DeeplyNestedBinary", [](const std::string&) { return simtest::nestedBinary(300000); }},
};

class DamagedState : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedState, IsNamedByEveryToolAndMendedByInit) {
    const auto dock = layout().preferences() / "com.apple.dock.plist";
    const auto dockBefore = readWholeFile(layout(), dock);
    writeFileAtomically(layout(), layout().stateFile(),
                        GetParam().damage(readWholeFile(layout(), layout().stateFile()).value()));

    const Answer killall = sh("killall Finder");
    EXPECT_EQ(killall.status, 2);
    EXPECT_EQ(killall.error, "killall: Damaged property list: " + layout().stateFile().string() + "\n");
    EXPECT_EQ(simmac({"show"}).status, 2);
    EXPECT_EQ(readWholeFile(layout(), dock), dockBefore);

    ASSERT_EQ(simmac({"init"}).status, 0);
    EXPECT_EQ(sh("killall Finder").status, 0);
}

INSTANTIATE_TEST_SUITE_P(Simmac, DamagedState, ::testing::ValuesIn(stateDamageCases), simtest::caseName);

class LostState : public simtest::SimulatedMacTest {};

TEST_F(LostState, IsRebuiltAndTheFilesAreKept) {
    const std::string history = "sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 ";
    ASSERT_EQ(
        sh("osascript -e 'tell application \"System Events\" to tell dock preferences to set properties "
           "to {screen edge:right}' && " +
           history + "'DELETE FROM LSQuarantineEvent;'")
            .status,
        0);
    std::filesystem::remove(layout().stateFile());

    const Answer dock = sh("defaults read com.apple.dock orientation");
    EXPECT_EQ(dock.status, 0) << dock.error;
    EXPECT_EQ(dock.output, "right\n");
    EXPECT_EQ(sh(history + "'SELECT COUNT(*) FROM LSQuarantineEvent;'").output, "0\n");
    EXPECT_EQ(StateStore(layout()).load().processes.front().name, "Finder");
}

struct OutOfRangeCase {
    const char* name;
    const char* key; // the top-level key that gets the value
    Plist value;
    const char* named;            // the key the message names
    std::vector<std::string> run; // simmac's arguments
    const char* teller;           // who reports it
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OutOfRangeCase& each, std::ostream* stream) {
    *stream << each.name;
}

Plist volumeOf(std::int64_t level) {
    Plist volume = Plist::dictionary();
    volume.set("OutputVolume", Plist::integer(level));
    return volume;
}

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

const OutOfRangeCase outOfRangeCases[] = {
    {"ProcessCounterByKillall",
     "NextProcessIdentifier",
     Plist::integer(largest),
     "NextProcessIdentifier",
     {"sh", "-c", "killall Finder"},
     "killall"},
    {"ProcessCounterBySetApp",
     "NextProcessIdentifier",
     Plist::integer(largest),
     "NextProcessIdentifier",
     {"set", "app", "Brastel", "running"},
     "simmac"},
    {"DiskCounterByHdiutil",
     "NextDiskNumber",
     Plist::integer(largest),
     "NextDiskNumber",
     {"sh", "-c", "hdiutil attach -nomount ram://8"},
     "hdiutil"},
    {"VolumeBeyond100",
     "Volume",
     volumeOf(1000),
     "OutputVolume",
     {"sh", "-c", "osascript -e 'output muted of (get volume settings)'"},
     "osascript"},
};

class OutOfRangeState : public simtest::SimulatedMacTest,
                        public ::testing::WithParamInterface<OutOfRangeCase> {};

TEST_P(OutOfRangeState, IsADamagedFileNamedByWhoeverReadsIt) {
    const OutOfRangeCase& expected = GetParam();
    Plist state = toPlist(StateStore(layout()).load());
    state.set(expected.key, expected.value);
    const std::string bytes = state.toXml();
    writeFileAtomically(layout(), layout().stateFile(), bytes);

    const Answer answer = simmac(expected.run);
    EXPECT_EQ(answer.status, 2);
    EXPECT_EQ(answer.error, std::string(expected.teller) + ": Damaged state file: " +
                                layout().stateFile().string() + " (" + expected.named + ")\n");
    EXPECT_EQ(readWholeFile(layout(), layout().stateFile()), bytes);
}

INSTANTIATE_TEST_SUITE_P(Simmac, OutOfRangeState, ::testing::ValuesIn(outOfRangeCases), simtest::caseName);

} // namespace
