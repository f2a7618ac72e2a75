#include "commands/Settings.h"

#include "commands/Reachability.h"
#include "support/CaseName.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>

namespace {

TEST(Settings, DefaultsAreTheReservedExampleDomains) {
    fakes::FakeServices services;
    EXPECT_EQ(Settings::HomePageURL(), "https://www.example.com");
    EXPECT_EQ(Settings::UpdateCheckURL(), "https://www.example.com/auto-update/orv/version.txt");
    EXPECT_EQ(Settings::ConnectivityTestHost(), "example.com");
}

TEST(Settings, TheEnvironmentOverridesEachDefault) {
    fakes::FakeServices services;
    services.systemFake.environment = {
        {"ORVENIL_HOME_PAGE_URL", "https://maker.example.org"},
        {"ORVENIL_UPDATE_CHECK_URL", "http://127.0.0.1:8080/v.txt"},
        {"ORVENIL_CONNECTIVITY_TEST_HOST", "192.0.2.7"},
    };
    EXPECT_EQ(Settings::HomePageURL(), "https://maker.example.org");
    EXPECT_EQ(Settings::UpdateCheckURL(), "http://127.0.0.1:8080/v.txt");
    EXPECT_EQ(Settings::ConnectivityTestHost(), "192.0.2.7");
}

struct HostCase {
    const char* name;
    std::string host;
    bool valid;
};

void PrintTo(const HostCase& each, std::ostream* stream) {
    *stream << each.name;
}

const HostCase hostCases[] = {
    {"Name", "example.com", true},
    {"NameWithHyphenAndDigits", "www-2.example.com", true},
    {"IPv4", "192.0.2.1", true},
    {"IPv6", "2001:db8::1", true},
    {"Longest", std::string(253, 'a'), true},
    {"Empty", "", false},
    {"TooLong", std::string(254, 'a'), false},
    {"LooksLikeAnOption", "-c9", false},
    {"CommandSeparator", "example.com;reboot", false},
    {"Space", "example.com -c 100", false},
    {"Substitution", "$(reboot)", false},
    {"Redirection", "example.com>x", false},
    {"Quote", "example.com'", false},
    {"LineEnd", "example.com\nreboot", false},
    {"NonAscii", "exémple.com", false},
};

class HostName : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostName, OnlyHostCharactersPass) {
    EXPECT_EQ(Settings::isHostName(GetParam().host), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(Settings, HostName, ::testing::ValuesIn(hostCases), testsupport::caseName);

TEST(Reachability, OnePingOfTwoSecondsDecides) {
    const std::string line = "ping -c 1 -t 2 example.com > /dev/null 2>&1";
    for (const auto& [status, reachable] : {std::pair{0, true}, {2, false}, {68, false}}) {
        fakes::FakeServices services;
        services.shells.answer(line, status);
        EXPECT_EQ(commands::isNetworkReachable(), reachable) << status;
        EXPECT_EQ(services.shells.lines, std::vector{line});
        EXPECT_TRUE(services.messagesFake.shown.empty());
    }
}

} // namespace
