/*
 * Runs `defaults` command lines in the simulated shell and compares exit status, standard output
 * and standard error with macOS's answers. The cases cover global-domain names, the separate
 * current-host domain, deletion errors, and the refusal of bytes that are not UTF-8. A second
 * suite stores dates in one domain as binary and XML property lists. It checks that listing the
 * domain, rewriting it through `defaults write`, and the list's own XML writer all keep each date,
 * bit for bit where the format allows.
 */
#include "PlistSamples.h"
#include "SimulatedMacTest.h"
#include "platform/simulated/AtomicFile.h"
#include "platform/simulated/Plist.h"

#include <bit>
#include <cstdint>

namespace {

using platform::simulated::Plist;

// Each case holds a name, a shell line, its exit status, standard output and standard error. A
// missing key or domain exits 1, and a path or a domain that is not UTF-8 exits 2. In the "; echo
// $?" cases the write's own status, 2, is printed, and whatever runs last decides the line's
// status.
const simtest::LineCase defaultsCases[] = {
    {"MissingKey", "/usr/bin/defaults read com.apple.finder CreateDesktop", 1, "",
     "The domain/default pair of (com.apple.finder, CreateDesktop) does not exist\n"},
    {"MissingDomainKey", "defaults read com.example.none Key", 1, "",
     "The domain/default pair of (com.example.none, Key) does not exist\n"},
    {"MissingDomain", "defaults read com.example.none", 1, "", "Domain com.example.none does not exist\n"},
    {"GlobalMissingKeyNamedAsMacOSDoes", "/usr/bin/defaults read -g AppleInterfaceStyle", 1, "",
     "The domain/default pair of (kCFPreferencesAnyApplication, AppleInterfaceStyle) does not exist\n"},
    {"GlobalDomainUnderBothNames",
     "defaults write -g AppleShowAllExtensions -bool true && /usr/bin/defaults read NSGlobalDomain "
     "AppleShowAllExtensions",
     0, "1\n", ""},
    {"FinderSpelledEitherWay",
     "/usr/bin/defaults write com.apple.finder AppleShowAllFiles -bool true && /usr/bin/defaults read "
     "com.apple.Finder AppleShowAllFiles",
     0, "1\n", ""},
    {"BoolFalseReadsZero",
     "defaults write com.apple.finder CreateDesktop -bool FALSE && defaults read com.apple.finder "
     "CreateDesktop",
     0, "0\n", ""},
    {"BoolYesReadsOne", "defaults write com.example.t k -bool YES && defaults read com.example.t k", 0, "1\n",
     ""},
    {"Integer", "defaults write com.example.t k -int -7 && defaults read com.example.t k", 0, "-7\n", ""},
    {"Float", "defaults write com.example.t k -float 0.5 && defaults read com.example.t k", 0, "0.5\n", ""},
    {"PlainString", "defaults write com.example.t k 'a b' && defaults read com.example.t k", 0, "a b\n", ""},
    {"DeleteThenMissing",
     "defaults write com.example.t k -int 1 && defaults delete com.example.t k && defaults read "
     "com.example.t k",
     1, "", "The domain/default pair of (com.example.t, k) does not exist\n"},
    {"DeleteMissingKey", "/usr/bin/defaults delete com.apple.finder CreateDesktop", 1, "",
     "Key CreateDesktop does not exist in domain com.apple.finder; leaving defaults unchanged\n"},
    {"DeleteInMissingDomain", "defaults delete com.example.none k", 1, "",
     "Domain (com.example.none) not found.\nDefaults have not been changed.\n"},
    {"ScreenSaverDelayLivesInByHost", "defaults -currentHost read com.apple.screensaver idleTime", 0, "300\n",
     ""},
    {"ByHostIsApart", "defaults read com.apple.screensaver idleTime", 1, "",
     "The domain/default pair of (com.apple.screensaver, idleTime) does not exist\n"},
    {"SeededDock", "defaults read com.apple.dock", 0,
     "{\n    autohide = 0;\n    orientation = bottom;\n    tilesize = 48;\n}\n", ""},
    {"QuotesStringsInADomain", "defaults write com.example.t k 'a \"b\"' && defaults read com.example.t", 0,
     "{\n    k = \"a \\\"b\\\"\";\n}\n", ""},
    {"BadBoolean", "defaults write com.example.t k -bool maybe", 1, "",
     "Command line interface to a user's defaults."},
    {"UnknownVerb", "defaults rename com.example.t a b", 1, "",
     "Command line interface to a user's defaults."},
    {"NoPathsOutsideTheMac", "defaults read /etc/passwd", 2, "",
     "defaults: Not a preference domain: /etc/passwd\n"},
    // What is stored reads back byte for byte; bytes that are not UTF-8 are refused and nothing is written.
    {"Utf8ValueReadsBackByteForByte",
     "defaults write com.example.t k \"$(printf "
     "'caf\\303\\251\\342\\200\\231\\360\\237\\230\\200\\302\\240\\001')\" && "
     "defaults read com.example.t k",
     0, "caf\xc3\xa9\xe2\x80\x99\xf0\x9f\x98\x80\xc2\xa0\x01\n", ""},
    {"Utf8KeyReadsBackByteForByte",
     "defaults write com.example.t 'clé’' -int 3 && defaults read com.example.t 'clé’'", 0, "3\n", ""},
    {"ValueCutShort", "defaults write -g Odd \"$(printf 'a\\303b')\"; echo $?; defaults read -g Odd", 1,
     "2\n",
     "defaults: Not UTF-8 text: a\\xc3b\nThe domain/default pair of (kCFPreferencesAnyApplication, Odd)"},
    {"ValueOfStrayBytes",
     "defaults write com.example.t k -string \"$(printf '\\377\\376')\"; echo $?; defaults read "
     "com.example.t k",
     1, "2\n", "defaults: Not UTF-8 text: \\xff\\xfe\nThe domain/default pair of (com.example.t, k)"},
    {"ValueOverlong", "defaults write com.example.t k \"$(printf '\\300\\257')\"; echo $?", 0, "2\n",
     "defaults: Not UTF-8 text: \\xc0\\xaf\n"},
    {"ValueSurrogate", "defaults write com.example.t k \"$(printf '\\355\\240\\200')\"; echo $?", 0, "2\n",
     "defaults: Not UTF-8 text: \\xed\\xa0\\x80\n"},
    {"ValueBeyondUnicode", "defaults write com.example.t k \"$(printf '\\364\\220\\200\\200')\"; echo $?", 0,
     "2\n", "defaults: Not UTF-8 text: \\xf4\\x90\\x80\\x80\n"},
    {"KeyOfStrayBytes",
     "defaults write com.example.t \"$(printf 'k\\377')\" -int 1; echo $?; defaults read com.example.t", 1,
     "2\n", "defaults: Not UTF-8 text: k\\xff\nDomain com.example.t does not exist\n"},
    {"DomainOfStrayBytes", "defaults write \"$(printf 'com.\\377')\" k -int 1", 2, "",
     "defaults: Not a preference domain: com.\\xff\n"},
};

// The LineTest fixture as it stands, run with defaultsCases as parameters.
class DefaultsLine : public simtest::LineTest {};

TEST_P(DefaultsLine, AnswersAsMacOSDoes) {
    expectAnswer(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Simmac, DefaultsLine, ::testing::ValuesIn(defaultsCases), simtest::caseName);

// One date, with the text a domain listing is expected to show for it.
struct DateCase {
    const char* name;
    const char* xml; // the date as an XML list writes it; nullptr where only a binary list keeps it
    double seconds;  // from 2001-01-01 00:00:00 UTC
    const char* shown;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const DateCase& each, std::ostream* stream) {
    *stream << each.name;
}

// Each just outside a 32-bit count of seconds: Unix time's, and libplist's own from 2001.
const DateCase dateCases[] = {
    {"Year1", "0001-01-01T00:00:00Z", -63113904000, "0001-01-01 00:00:00 +0000"},
    {"Year1900", "1900-01-01T00:00:00Z", -3187296000, "1900-01-01 00:00:00 +0000"},
    {"JustBeforeUnix32Bits", "1901-12-13T20:45:51Z", -3125790849, "1901-12-13 20:45:51 +0000"},
    {"JustBefore32BitsFrom2001", "1932-12-13T20:45:51Z", -2147483649, "1932-12-13 20:45:51 +0000"},
    {"UnixEpoch", "1970-01-01T00:00:00Z", -978307200, "1970-01-01 00:00:00 +0000"},
    {"Year2001", "2001-01-01T00:00:00Z", 0, "2001-01-01 00:00:00 +0000"},
    {"JustPastUnix32Bits", "2038-01-19T03:14:08Z", 1169176448, "2038-01-19 03:14:08 +0000"},
    {"JustPast32BitsFrom2001", "2069-01-19T03:14:08Z", 2147483648, "2069-01-19 03:14:08 +0000"},
    {"Year2100", "2100-01-01T00:00:00Z", 3124137600, "2100-01-01 00:00:00 +0000"},
    {"Year4000", "4000-01-01T00:00:00Z", 63082281600, "4000-01-01 00:00:00 +0000"},
    // A date shows the second it lies in, before 2001 as after.
    {"QuarterSecondIn2100", nullptr, 3124137600.25, "2100-01-01 00:00:00 +0000"},
    {"HalfSecondBefore2001", nullptr, -0.5, "2000-12-31 23:59:59 +0000"},
    {"BeyondAnyCalendarYear", nullptr, 1e300, "1e+300 seconds from 2001-01-01 00:00:00 +0000"},
};

class DefaultsDate : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<DateCase> {
protected:
    // The seconds the domain holds now, bit for bit.
    std::uint64_t storedSeconds() const {
        // Reads the file straight from disk, so the check sees what was stored rather than what
        // `defaults read` prints.
        const auto bytes = platform::simulated::readWholeFile(layout(), file);
        // bit_cast compares the double's exact bits, so even a value whose listing drops the
        // fraction, such as 3124137600.25, must be stored unchanged.
        return std::bit_cast<std::uint64_t>(Plist::parse(bytes.value(), file).get("d")->toDate());
    }

    // The com.example.dates domain file under the simulated preferences folder.
    const std::filesystem::path file = layout().preferences() / "com.example.dates.plist";
};

// Read from an XML or a binary list, printed, and kept whole when `defaults write` writes the domain back
// and when the list is written as XML.
TEST_P(DefaultsDate, KeepsItsWholeRange) {
    const DateCase& each = GetParam();
    // Every case has a binary form; the XML form is added only when the case gives one.
    std::vector<std::string> forms = {simtest::binaryDate("d", each.seconds)};
    if (each.xml != nullptr)
        forms.push_back(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                                    "<dict><key>d</key><date>") +
                        each.xml + "</date></dict></plist>\n");
    // The domain listing without its closing brace, so the second read can append the x key after
    // d.
    const std::string listed = std::string("{\n    d = \"") + each.shown + "\";\n";
    for (const std::string& form : forms) {
        // Failures are labeled by form, telling binary lists apart by their "bplist" prefix.
        SCOPED_TRACE(form.starts_with("bplist") ? "binary" : "XML");
        // Replaces the whole domain file each round, so the XML round starts without the x written
        // during the binary round.
        platform::simulated::writeFileAtomically(layout(), file, form);
        expectAnswer("defaults read com.example.dates", 0, listed + "}\n", "");
        // Reading the domain must leave the stored value untouched.
        EXPECT_EQ(storedSeconds(), std::bit_cast<std::uint64_t>(each.seconds));
        // Writing another key makes `defaults` rewrite the domain, and the date must survive that
        // rewrite bit for bit.
        expectAnswer("defaults write com.example.dates x -int 1 && defaults read com.example.dates", 0,
                     listed + "    x = 1;\n}\n", "");
        EXPECT_EQ(storedSeconds(), std::bit_cast<std::uint64_t>(each.seconds));
        // The list's own XML writer, which keeps whole seconds.
        if (each.xml != nullptr) {
            // Only XML cases run this, and only the printed listing is compared, not the bits.
            EXPECT_EQ(Plist::parse(Plist::parse(form, file).toXml(), file).describe(), listed + "}");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Simmac, DefaultsDate, ::testing::ValuesIn(dateCases), simtest::caseName);

} // namespace
