/*
 * Tests simmac, the simulated Mac tool, from outside: table rows run shell lines or simmac verbs
 * and check status, standard output and standard error, and fixed tests read back the state simmac
 * keeps. ToolLine first runs each row's setUp verbs, then hands the line to expectAnswer.
 * VerbAnswer and SetOs take a State snapshot before the call, so they can show that a refused verb
 * leaves the state equal. Tools::state() reloads the state from the layout on every call, so each
 * read sees what the last simmac or sh run wrote.
 */
#include "SimulatedMacTest.h"
#include "platform/simulated/StateStore.h"

namespace {

using platform::simulated::State;
using platform::simulated::StateStore;
using Arguments = std::vector<std::string>;

// One shell-line case: its setUp verbs must each succeed before line runs, and status, output and
// errorStart are handed to expectAnswer along with the line.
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
    // The real sqlite3 ends as in a terminal when its reader has gone, though simmac ignores SIGPIPE.
    {"Sqlite3WhoseReaderHasGone",
     {},
     "{ sqlite3 ~/Library/Preferences/com.apple.LaunchServices.QuarantineEventsV2 'WITH RECURSIVE n(x) AS "
     "(SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 1000000) SELECT x FROM n;'; echo $? >&2; } | "
     "/usr/bin/head "
     "-c 2",
     0,
     "1\n",
     "141\n"},
};

// Runs each toolCases row against a fresh simulated Mac from SimulatedMacTest.
class ToolLine : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<ToolCase> {};

// Rows that need a prior state reach it through simmac verbs. For example, KillallAfterQuit quits
// Safari first, so killall finds no process and answers 1. FailureRuleOff sets status 3 and then
// turns it off, so killall answers 0.
TEST_P(ToolLine, AnswersAsMacOSDoes) {
    const ToolCase& expected = GetParam();
    // An assertion, not an expectation: if a setUp verb fails, the row stops before its line is
    // judged against a state it never reached.
    for (const Arguments& verb : expected.setUp)
        ASSERT_EQ(simmac(verb).status, 0);
    expectAnswer(expected.line, expected.status, expected.output, expected.errorStart);
}

// caseName names each instance after the row's name field, so a failure reads
// Simmac/ToolLine.AnswersAsMacOSDoes/KillallMissing.
INSTANTIATE_TEST_SUITE_P(Simmac, ToolLine, ::testing::ValuesIn(toolCases), simtest::caseName);

// Fixture for tests that inspect the stored state after commands have run.
class Tools : public simtest::SimulatedMacTest {
protected:
    // A new StateStore load on each call, so two calls around a command show its effect.
    State state() const { return StateStore(layout()).load(); }
};

// Runs killall twice in one line. The restarted process keeps its name, counts both restarts and
// receives an identifier other than the first.
TEST_F(Tools, KillallRestartsWithANewIdentifierEachTime) {
    // Taken before any kill; the test relies on the first process being Finder, which the name
    // check below confirms afterwards.
    const std::int64_t before = state().processes.front().processIdentifier;
    ASSERT_EQ(sh("killall Finder && killall Finder").status, 0);
    const auto finder = state().processes.front();
    EXPECT_EQ(finder.name, "Finder");
    EXPECT_EQ(finder.restarts, 2);
    EXPECT_NE(finder.processIdentifier, before);
}

// The open line is run twice joined by &&; a second open must not start a second engine, so
// exactly one process of that name is counted.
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
    // One verb for each part of the state. Every verb must be accepted before any value is
    // checked.
    const std::vector<Arguments> verbs = {
        {"set", "os", "14.5"},
        {"set", "volume", "input", "0"},
        {"set", "volume", "muted", "yes"},
        {"set", "brastel", "missing"},
        {"set", "full-disk-access", "denied"},
        {"set", "app", "ScreenSaverEngine", "running", "accessory"},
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
    // Denying full disk access also leaves the TCC database file with no permission bits, besides
    // the fullDiskAccess flag.
    EXPECT_EQ(std::filesystem::status(layout().tccDatabase()).permissions(), std::filesystem::perms::none);
    // brastel missing removes Brastel.app from the applications folder.
    EXPECT_FALSE(std::filesystem::exists(layout().applications() / "Brastel.app"));
    // Starting an application that was not running appends its process at the end of the list.
    EXPECT_EQ(changed.processes.back().name, "ScreenSaverEngine");
    EXPECT_EQ(changed.processes.back().activationPolicy, platform::ActivationPolicy::Accessory);
}

// Login items are written straight into the state through StateStore::update, with no simmac verb.
// show must then list them with the error code that was set by a verb.
TEST_F(Tools, ShowListsTheLoginItemsAndTheErrorTheirChangesAnswer) {
    StateStore(layout()).update([](State& state) {
        state.loginItems = {{"Launch Orvenil", "/Applications/Orvenil.app"}};
    });
    ASSERT_EQ(simmac({"set", "login-items-error", "-60"}).status, 0);
    // A substring search, so show may print other sections around these two lines.
    EXPECT_NE(simmac({"show"}).output.find("Login items:\n  Launch Orvenil  /Applications/Orvenil.app\n"
                                           "Login item changes answer: -60\n"),
              std::string::npos);
}

// Which standard stream a VerbCase expects its text on.
enum class Stream { Output, Error };

// One simmac invocation and its expected status, along with the stream that carries the text. For
// error rows the status is 64, and for help rows 0.
struct VerbCase {
    const char* name;
    Arguments arguments;
    std::int64_t status;
    Stream stream;    // where the answer goes; the other stream stays empty
    const char* text; // what that stream holds, among the rest
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const VerbCase& each, std::ostream* stream) {
    *stream << each.name;
}

// Whether a terminal would act on some character of the text besides the line ends: C0, DEL, or C1 as
// UTF-8 writes it (0xC2 and 0x80 to 0x9F).
bool holdsControlCharacter(const std::string& text) {
    // Scans byte by byte. Tab (0x09) and DEL (0x7F) count, and so does 0xC2 0x9B, because the
    // second byte lies in 0x80 to 0x9F. 0xC2 0xA0 does not count, because 0xA0 is past that range.
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // Past the last byte, next is 0, so a lone trailing 0xC2 is not taken for a C1 control.
        const auto next = at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : 0;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next < 0xA0))
            return true;
    }
    return false;
}

// Shared by the quit, running and hidden rows for NoSuch, which must match the whole line through
// its newline.
const char* const notAnApplication = "no application of this name is installed or running\n";

// Help goes to the standard output and succeeds; a wrong use names the word and what would be taken.
const VerbCase verbCases[] = {
    {"HelpOption", {"--help"}, 0, Stream::Output, "usage: simmac init"},
    {"HelpShortOption", {"-h"}, 0, Stream::Output, "usage: simmac init"},
    {"HelpWord", {"help"}, 0, Stream::Output, "usage: simmac init"},
    {"SetHelp", {"set", "help"}, 0, Stream::Output, "  simmac set volume output|input 0-100"},
    {"SetHelpOption", {"set", "--help"}, 0, Stream::Output, "  simmac set network reachable|unreachable"},
    {"ShellHelp", {"sh", "-h"}, 0, Stream::Output, "usage: simmac sh -c LINE"},
    {"ShowHelp", {"show", "help"}, 0, Stream::Output, "usage: simmac show"},
    {"NoVerb",
     {},
     64,
     Stream::Error,
     "simmac: missing after simmac: init, show, set or sh\nusage: simmac init"},
    {"UnknownVerb", {"frob"}, 64, Stream::Error, "simmac: frob: init, show, set or sh\n"},
    {"InitWithMore", {"init", "now"}, 64, Stream::Error, "simmac: now: nothing more is taken after init\n"},
    {"ShellWithoutLine", {"sh", "-c"}, 64, Stream::Error, "simmac: missing after -c: a command line\n"},
    {"SetNothing", {"set"}, 64, Stream::Error, "simmac: missing after set: os, network, full-disk-access, "},
    {"SetUnknown", {"set", "nothing"}, 64, Stream::Error, "simmac: nothing: os, network, full-disk-access, "},
    {"OsNotAVersion", {"set", "os", "banana"}, 64, Stream::Error, "simmac: banana: a version such as 14.5"},
    {"OutputAbove100",
     {"set", "volume", "output", "150"},
     64,
     Stream::Error,
     "simmac: 150: between 0 and 100\nusage:\n  simmac set volume output|input 0-100"},
    {"InputAbove100",
     {"set", "volume", "input", "101"},
     64,
     Stream::Error,
     "simmac: 101: between 0 and 100\n"},
    {"VolumeBelow0", {"set", "volume", "input", "-1"}, 64, Stream::Error, "simmac: -1: between 0 and 100\n"},
    {"VolumeOfWhat",
     {"set", "volume", "loud", "3"},
     64,
     Stream::Error,
     "simmac: loud: output, input or muted\n"},
    {"VolumeWithoutLevel",
     {"set", "volume", "output"},
     64,
     Stream::Error,
     "simmac: missing after output: between 0 and 100\n"},
    {"MutedMaybe", {"set", "volume", "muted", "maybe"}, 64, Stream::Error, "simmac: maybe: yes or no\n"},
    {"NetworkMaybe",
     {"set", "network", "maybe"},
     64,
     Stream::Error,
     "simmac: maybe: reachable or unreachable\nusage:\n  simmac set network"},
    {"NetworkAndMore",
     {"set", "network", "reachable", "now"},
     64,
     Stream::Error,
     "simmac: now: nothing more is taken after reachable\n"},
    {"FullDiskAccessMaybe",
     {"set", "full-disk-access", "maybe"},
     64,
     Stream::Error,
     "simmac: maybe: granted or denied\n"},
    {"BrastelMaybe", {"set", "brastel", "maybe"}, 64, Stream::Error, "simmac: maybe: installed or missing\n"},
    {"QuitMissingApplication", {"set", "app", "NoSuch", "quit"}, 64, Stream::Error, notAnApplication},
    {"StartMissingApplication", {"set", "app", "NoSuch", "running"}, 64, Stream::Error, notAnApplication},
    {"HideMissingApplication", {"set", "app", "NoSuch", "hidden"}, 64, Stream::Error, notAnApplication},
    {"ShowMissingApplication",
     {"set", "app", "NoSuch", "shown"},
     64,
     Stream::Error,
     "simmac: NoSuch: no application"},
    {"HideApplicationNotRunning",
     {"set", "app", "Brastel", "hidden"},
     64,
     Stream::Error,
     "simmac: Brastel: not running\n"},
    {"QuitApplicationNotRunning", {"set", "app", "Brastel", "quit"}, 0, Stream::Output, ""},
    {"ApplicationNameNotUtf8",
     {"set", "app", "a\xff", "running"},
     64,
     Stream::Error,
     "simmac: a\\xff: no application"},
    // Control characters are written out, on every path a word takes into a message.
    {"ApplicationNameWithEscape",
     {"set", "app", "a\x1b[2J", "running"},
     64,
     Stream::Error,
     "simmac: a\\x1b[2J: no application"},
    {"MissingAfterANameWithEscape",
     {"set", "app", "a\x1b[2J"},
     64,
     Stream::Error,
     "simmac: missing after a\\x1b[2J: running, hidden"},
    {"LevelWithNewline",
     {"set", "volume", "output", "1\n"},
     64,
     Stream::Error,
     "simmac: 1\\x0a: between 0 and 100"},
    {"ToolWithDelete",
     {"set", "fail", "ls\x7f", "1"},
     64,
     Stream::Error,
     "simmac: ls\\x7f: defaults, osascript"},
    {"VerbWithC1Control",
     {"frob\u009b"},
     64,
     Stream::Error,
     "simmac: frob\\xc2\\x9b: init, show, set or sh\n"},
    {"MoreWithC1Control",
     {"init", "\u009b2J"},
     64,
     Stream::Error,
     "simmac: \\xc2\\x9b2J: nothing more is taken"},
    {"ApplicationWithoutName",
     {"set", "app", "", "running"},
     64,
     Stream::Error,
     "simmac: '': an application's name\n"},
    {"ApplicationFlying",
     {"set", "app", "Safari", "flying"},
     64,
     Stream::Error,
     "simmac: flying: running, hidden, shown or quit\n"},
    {"ApplicationPolicy",
     {"set", "app", "Safari", "running", "odd"},
     64,
     Stream::Error,
     "simmac: odd: regular, accessory or prohibited\n"},
    {"FailOfNoTool",
     {"set", "fail", "ls", "1"},
     64,
     Stream::Error,
     "simmac: ls: defaults, osascript, killall, "},
    {"FailStatusAbove255",
     {"set", "fail", "defaults", "256"},
     64,
     Stream::Error,
     "simmac: 256: off, or between 0 and 255\n"},
    {"FailOption",
     {"set", "fail", "defaults", "1", "--foo", "x"},
     64,
     Stream::Error,
     "simmac: --foo: --args, --stdout or --stderr\n"},
    {"FailOptionWithoutValue",
     {"set", "fail", "defaults", "1", "--args"},
     64,
     Stream::Error,
     "simmac: missing after --args: "},
    {"FailOffAndMore",
     {"set", "fail", "defaults", "off", "x"},
     64,
     Stream::Error,
     "simmac: x: nothing more is taken after off\n"},
    {"LoginItemsErrorBeyond32Bits",
     {"set", "login-items-error", "2147483648"},
     64,
     Stream::Error,
     "simmac: 2147483648: between -2147483648 and 2147483647\n"},
    {"LoginItemsErrorMissing",
     {"set", "login-items-error"},
     64,
     Stream::Error,
     "simmac: missing after login-items-error: between "},
    {"PasteboardNothing",
     {"set", "pasteboard"},
     64,
     Stream::Error,
     "simmac: missing after pasteboard: one text or more, or empty\n"},
};

// Adds the table parameter to Tools so the test can compare state() before and after.
class VerbAnswer : public Tools, public ::testing::WithParamInterface<VerbCase> {};

TEST_P(VerbAnswer, SaysWhatWasWrongAndChangesNothing) {
    const VerbCase& expected = GetParam();
    // The snapshot is taken before simmac runs; State needs operator== for the final check.
    const State before = state();
    const simtest::Answer answer = simmac(expected.arguments);
    EXPECT_EQ(answer.status, expected.status);
    // named is the stream the row expects its text on; other is the stream that must stay empty.
    const std::string& named = expected.stream == Stream::Output ? answer.output : answer.error;
    const std::string& other = expected.stream == Stream::Output ? answer.error : answer.output;
    // A find, so the row's text may be a prefix or middle part of a longer message. An empty text,
    // as in QuitApplicationNotRunning, matches any output.
    EXPECT_NE(named.find(expected.text), std::string::npos) << named;
    // Every word echoed into a message must be escaped. For example, "a\x1b[2J" must appear as
    // a\x1b[2J written out in characters, never as the raw escape byte.
    EXPECT_FALSE(holdsControlCharacter(named)) << named;
    EXPECT_EQ(other, "");
    // Holds for the accepted QuitApplicationNotRunning row too: quitting an application that is
    // not running leaves the state equal.
    EXPECT_EQ(state(), before);
}

INSTANTIATE_TEST_SUITE_P(Simmac, VerbAnswer, ::testing::ValuesIn(verbCases), simtest::caseName);

// One candidate OS version and whether set os must accept it.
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
         // Builds "14" followed by 40000 ".5" parts, so 40001 parts in 80002 characters. It is
         // rejected because it has more than three parts, not because of its length.
         std::string version = "14";
         for (int part = 0; part < 40000; ++part)
             version += ".5";
         return version;
     }(),
     false},
};

class SetOs : public Tools, public ::testing::WithParamInterface<VersionCase> {};

// An accepted version is stored exactly as given and status is 0. A rejected one answers 64 and
// keeps the previous osVersion.
TEST_P(SetOs, TakesAVersionOfAnyLength) {
    const VersionCase& each = GetParam();
    const State before = state();
    const simtest::Answer answer = simmac({"set", "os", each.version});
    // Only the first 200 characters of the error are printed, since the error can echo an
    // 80000-digit word.
    EXPECT_EQ(answer.status, each.taken ? 0 : 64) << answer.error.substr(0, 200);
    EXPECT_EQ(state().osVersion, each.taken ? each.version : before.osVersion);
}

INSTANTIATE_TEST_SUITE_P(Simmac, SetOs, ::testing::ValuesIn(versionCases), simtest::caseName);

// Text meant for the pasteboard or a failure rule's stderr must be UTF-8. Each verb is refused
// with status 2, not the 64 of a wrong use, and leaves the state unchanged.
TEST_F(Tools, SetRefusesTextThatIsNotUtf8) {
    const std::string stray = "a\xff";
    // The stray byte sits in a text argument, in both the pasteboard and the --stderr positions.
    const std::vector<Arguments> verbs = {
        {"set", "pasteboard", "un", stray},
        {"set", "fail", "defaults", "1", "--stderr", stray},
    };
    const State before = state();
    for (const Arguments& verb : verbs) {
        const simtest::Answer answer = simmac(verb);
        EXPECT_EQ(answer.status, 2) << verb[1];
        // The whole error must match, with the 0xFF byte written out as \xff.
        EXPECT_EQ(answer.error, "simmac: Not UTF-8 text: a\\xff\n") << verb[1];
    }
    // Neither refused verb may have changed the state.
    EXPECT_EQ(state(), before);
}

TEST_F(Tools, TextIsKeptByteForByte) {
    // Multibyte UTF-8, a tab with a \001 control and a lone no-break space (0xC2 0xA0). Messages
    // escape such characters, but stored text must keep them raw.
    const Arguments texts = {"café ’ 😀", "tab\tand\001control", "\xc2\xa0"};
    Arguments verb = {"set", "pasteboard"};
    // The texts follow the two verb words, one argument per pasteboard item.
    verb.insert(verb.end(), texts.begin(), texts.end());
    ASSERT_EQ(simmac(verb).status, 0);
    // The stored items must equal the arguments byte for byte and in order.
    EXPECT_EQ(state().pasteboardItems, texts);
}

} // namespace
