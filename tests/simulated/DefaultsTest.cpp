#include "SimulatedMacTest.h"

namespace {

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
};

class DefaultsLine : public simtest::LineTest {};

TEST_P(DefaultsLine, AnswersAsMacOSDoes) {
    expectAnswer(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Simmac, DefaultsLine, ::testing::ValuesIn(defaultsCases), simtest::caseName);

} // namespace
