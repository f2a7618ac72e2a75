#include "SimulatedMacTest.h"
#include "platform/simulated/StateStore.h"

namespace {

using platform::simulated::State;
using platform::simulated::StateStore;
using Arguments = std::vector<std::string>;

struct ToolCase {
    const char* name;
    std::vector<Arguments> setUp; // simmac verbs run first
    const char* line;
    std::int64_t status;
    const char* output;
    const char* errorStart; // "" means the standard error is empty
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ToolCase& each, std::ostream* stream) {
    *stream << each.name;
}

const char* const screenSaverLine = "open -a /System/Library/CoreServices/ScreenSaverEngine.app";

const ToolCase toolCases[] = {
    {"KillallRunning", {}, "/usr/bin/killall Finder", 0, "", ""},
    {"KillallMissing", {}, "killall Nope", 1, "", "No matching processes belonging to you were found\n"},
    {"KillallAfterQuit",
     {{"set", "app", "Safari", "quit"}},
     "killall Safari",
     1,
     "",
     "No matching processes belonging to you were found\n"},
    {"KillallWithoutName", {}, "killall", 1, "", "usage: killall"},
    {"PingReachable",
     {},
     "ping -c 1 -t 2 192.0.2.1",
     0,
     "PING 192.0.2.1 (192.0.2.1): 56 data bytes\n64 bytes from 192.0.2.1: icmp_seq=0 ttl=56 time=12.345 "
     "ms\n\n"
     "--- 192.0.2.1 ping statistics ---\n1 packets transmitted, 1 packets received, 0.0% packet loss\n"
     "round-trip min/avg/max/stddev = 12.345/12.345/12.345/0.000 ms\n",
     ""},
    {"PingUnreachable",
     {{"set", "network", "unreachable"}},
     "ping -c 1 -t 2 192.0.2.1",
     2,
     "PING 192.0.2.1 (192.0.2.1): 56 data bytes\n\n--- 192.0.2.1 ping statistics ---\n"
     "1 packets transmitted, 0 packets received, 100.0% packet loss\n",
     ""},
    {"ReachabilityProbeLine", {}, "ping -c 1 -t 2 www.example.com > /dev/null 2>&1", 0, "", ""},
    {"PingRejectsAHostThatIsNoName",
     {},
     "ping -c 1 -t 2 'a;b'",
     68,
     "",
     "ping: cannot resolve a;b: Unknown host\n"},
    {"PingWithoutHost", {}, "ping -c 1 -t 2", 64, "", "usage: ping"},
    {"OpenScreenSaver", {}, screenSaverLine, 0, "", ""},
    {"OpenUnknownApplication",
     {},
     "open -a /Applications/Nope.app",
     1,
     "",
     "Unable to find application named '/Applications/Nope.app'\n"},
    {"FailureRuleHitsItsLine",
     {{"set", "fail", "defaults", "2", "--args", "write * CreateDesktop *", "--stderr", "boom\n"}},
     "/usr/bin/defaults write com.apple.finder CreateDesktop -bool FALSE && killall Finder",
     2,
     "",
     "boom\n"},
    {"FailureRuleSparesOtherLines",
     {{"set", "fail", "defaults", "2", "--args", "write * CreateDesktop *"}},
     "/usr/bin/defaults write com.apple.finder ShowPathbar -bool true && echo written",
     0,
     "written\n",
     ""},
    {"FailureRuleWithOutput",
     {{"set", "fail", "osascript", "1", "--stdout", "true"}},
     "osascript -e 'x'",
     1,
     "true",
     ""},
    {"FailureRuleOff",
     {{"set", "fail", "killall", "3"}, {"set", "fail", "killall", "off"}},
     "killall Finder",
     0,
     "",
     ""},
};

class ToolLine : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(ToolLine, AnswersAsMacOSDoes) {
    const ToolCase& expected = GetParam();
    for (const Arguments& verb : expected.setUp)
        ASSERT_EQ(simmac(verb).status, 0);
    expectAnswer(expected.line, expected.status, expected.output, expected.errorStart);
}

INSTANTIATE_TEST_SUITE_P(Simmac, ToolLine, ::testing::ValuesIn(toolCases), simtest::caseName);

class Tools : public simtest::SimulatedMacTest {
protected:
    State state() const { return StateStore(layout()).load(); }
};

TEST_F(Tools, KillallRestartsWithANewIdentifierEachTime) {
    const std::int64_t before = state().processes.front().processIdentifier;
    ASSERT_EQ(sh("killall Finder && killall Finder").status, 0);
    const auto finder = state().processes.front();
    EXPECT_EQ(finder.name, "Finder");
    EXPECT_EQ(finder.restarts, 2);
    EXPECT_NE(finder.processIdentifier, before);
}

TEST_F(Tools, OpenStartsTheScreenSaverOnce) {
    ASSERT_EQ(sh(std::string(screenSaverLine) + " && " + screenSaverLine).status, 0);
    int running = 0;
    for (const auto& process : state().processes) {
        if (process.name == "ScreenSaverEngine") {
            ++running;
            EXPECT_EQ(process.activationPolicy, platform::ActivationPolicy::Accessory);
        }
    }
    EXPECT_EQ(running, 1);
}

TEST_F(Tools, SetChangesEachPartOfTheState) {
    const std::vector<Arguments> verbs = {
        {"set", "os", "14.5"},
        {"set", "volume", "input", "0"},
        {"set", "volume", "muted", "yes"},
        {"set", "brastel", "missing"},
        {"set", "full-disk-access", "denied"},
        {"set", "app", "Notes", "running", "accessory"},
        {"set", "login-items-error", "-60"},
    };
    for (const Arguments& verb : verbs)
        ASSERT_EQ(simmac(verb).status, 0) << verb[1];
    const State changed = state();
    EXPECT_EQ(changed.loginItemsError, -60);
    EXPECT_EQ(changed.osVersion, "14.5");
    EXPECT_EQ(changed.volume.inputVolume, 0);
    EXPECT_TRUE(changed.volume.outputMuted);
    EXPECT_FALSE(changed.fullDiskAccess);
    EXPECT_EQ(std::filesystem::status(layout().tccDatabase()).permissions(), std::filesystem::perms::none);
    EXPECT_FALSE(std::filesystem::exists(layout().applications() / "Brastel.app"));
    EXPECT_EQ(changed.processes.back().name, "Notes");
    EXPECT_EQ(changed.processes.back().activationPolicy, platform::ActivationPolicy::Accessory);
}

TEST_F(Tools, ShowListsTheLoginItemsAndTheErrorTheirChangesAnswer) {
    StateStore(layout()).update([](State& state) {
        state.loginItems = {{"Launch Orvenil", "/Applications/Orvenil.app"}};
    });
    ASSERT_EQ(simmac({"set", "login-items-error", "-60"}).status, 0);
    EXPECT_NE(simmac({"show"}).output.find("Login items:\n  Launch Orvenil  /Applications/Orvenil.app\n"
                                           "Login item changes answer: -60\n"),
              std::string::npos);
}

TEST_F(Tools, SetRefusesWhatItCannotMean) {
    const std::vector<Arguments> verbs = {
        {"set", "os", "banana"},
        {"set", "volume", "input", "101"},
        {"set", "fail", "ls", "1"},
        {"set", "network", "maybe"},
        {"set", "app", "Notes", "flying"},
        {"set", "nothing"},
        {"set", "login-items-error", "2147483648"},
        {"set", "login-items-error"},
    };
    const State before = state();
    for (const Arguments& verb : verbs)
        EXPECT_EQ(simmac(verb).status, 64) << verb[1];
    EXPECT_EQ(state(), before);
}

struct VersionCase {
    const char* name;
    std::string version;
    bool taken;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const VersionCase& each, std::ostream* stream) {
    *stream << each.name;
}

// Two or three parts of ASCII digits, every one from 0 to 9 and nothing beside them, of any length.
const VersionCase versionCases[] = {
    {"MajorAndMinor", "14.5", true},
    {"WithPatch", "10.15.7", true},
    {"Nines", "9.9", true},
    {"TenNine", "10.9", true},
    {"NineteenZero", "19.0", true},
    {"SlashBeforeZero", "14.5/", false},
    {"ColonAfterNine", "14.5:", false},
    {"MajorOnly", "14", false},
    {"FourParts", "14.5.1.2", false},
    {"TrailingDot", "14.", false},
    {"LeadingDot", ".5", false},
    {"EmptyPart", "14..5", false},
    {"Sign", "+14.5", false},
    {"Blank", " 14.5", false},
    {"DigitsBeyondAscii", "١٤.٥", false},
    {"EightyThousandDigits", "14." + std::string(80000, '7'), true},
    {"EightyThousandDigitsThenALetter", "14." + std::string(80000, '7') + "b", false},
    {"FortyThousandParts",
     [] {
         std::string version = "14";
         for (int part = 0; part < 40000; ++part)
             version += ".5";
         return version;
     }(),
     false},
};

class SetOs : public Tools, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(SetOs, TakesAVersionOfAnyLength) {
    const VersionCase& each = GetParam();
    const State before = state();
    const simtest::Answer answer = simmac({"set", "os", each.version});
    EXPECT_EQ(answer.status, each.taken ? 0 : 64) << answer.error.substr(0, 200);
    EXPECT_EQ(state().osVersion, each.taken ? each.version : before.osVersion);
}

INSTANTIATE_TEST_SUITE_P(Simmac, SetOs, ::testing::ValuesIn(versionCases), simtest::caseName);

TEST_F(Tools, SetRefusesTextThatIsNotUtf8) {
    const std::string stray = "a\xff";
    const std::vector<Arguments> verbs = {
        {"set", "pasteboard", "un", stray},
        {"set", "app", stray, "running"},
        {"set", "fail", "defaults", "1", "--stderr", stray},
    };
    const State before = state();
    for (const Arguments& verb : verbs) {
        const simtest::Answer answer = simmac(verb);
        EXPECT_EQ(answer.status, 2) << verb[1];
        EXPECT_EQ(answer.error, "simmac: Not UTF-8 text: a\\xff\n") << verb[1];
    }
    EXPECT_EQ(state(), before);
}

TEST_F(Tools, TextIsKeptByteForByte) {
    const Arguments texts = {"café ’ 😀", "tab\tand\001control", "\xc2\xa0"};
    Arguments verb = {"set", "pasteboard"};
    verb.insert(verb.end(), texts.begin(), texts.end());
    ASSERT_EQ(simmac(verb).status, 0);
    EXPECT_EQ(state().pasteboardItems, texts);
}

} // namespace
