#include "commands/ModuleAction.h"
#include "commands/ModuleOpen.h"
#include "platform/RuntimeError.h"
#include "support/FakeServices.h"
#include "support/FreshCommandState.h"

#include <gtest/gtest.h>
#include <optional>

using fakes::Channel;
using fakes::Message;
using platform::ActivationPolicy;
using platform::RunningApplication;

namespace {

class ModuleState : public ::testing::Test {
protected:
    std::vector<std::uint64_t> ended() { return services.activities().ended; }

    std::vector<Message> logged(std::vector<std::string> lines) {
        std::vector<Message> messages;
        for (auto& line : lines)
            messages.push_back({Channel::Log, std::move(line)});
        return messages;
    }

    fakes::FakeServices services;
    fakes::FreshCommandState commandState;
};

using DisplaySleep = ModuleState;

TEST_F(DisplaySleep, TwoCallsBeginThenEndOneActivity) {
    EXPECT_TRUE(ModuleAction::PreventDisplaySleepCMD());
    const auto& begun = services.activities().begun;
    ASSERT_EQ(begun.size(), 1u);
    EXPECT_EQ(begun[0].options, std::uint64_t{1099511627776}); // the display-sleep bit and nothing else
    EXPECT_EQ(begun[0].reason, "Running Work");
    ASSERT_NE(ModuleAction::activity, nullptr);
    EXPECT_EQ(ModuleAction::activity->id, 1u);
    EXPECT_EQ(ModuleAction::ProcessInfo, services.processInfo());
    EXPECT_TRUE(ended().empty());

    EXPECT_FALSE(ModuleAction::PreventDisplaySleepCMD());
    EXPECT_EQ(begun.size(), 1u);
    EXPECT_EQ(ended(), std::vector<std::uint64_t>{1});
    EXPECT_EQ(ModuleAction::activity, nullptr);
    EXPECT_EQ(ModuleAction::ProcessInfo, services.processInfo());
    EXPECT_FALSE(ModuleAction::Flag);
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

TEST_F(DisplaySleep, AMenuRebuildResetLeavesNoActivityBehind) {
    ASSERT_TRUE(ModuleAction::PreventDisplaySleepCMD());
    ModuleAction::Flag = false; // the menu builder added the item again

    EXPECT_TRUE(ModuleAction::PreventDisplaySleepCMD());
    EXPECT_EQ(services.activities().begun.size(), 2u);
    EXPECT_EQ(ended(), std::vector<std::uint64_t>{1}); // the replaced activity does not run on
    EXPECT_EQ(ModuleAction::activity->id, 2u);

    EXPECT_FALSE(ModuleAction::PreventDisplaySleepCMD());
    EXPECT_EQ(ended(), (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(DisplaySleep, ReleaseWithoutATokenOnlyReturnsFalse) {
    ModuleAction::Flag = true; // as after closing dropped the token
    EXPECT_FALSE(ModuleAction::PreventDisplaySleepCMD());
    EXPECT_TRUE(services.activities().begun.empty());
    EXPECT_TRUE(ended().empty());
    EXPECT_FALSE(ModuleAction::Flag);
}

TEST_F(DisplaySleep, SystemsBeforeMacOS10_9AreRefusedEveryTime) {
    struct Case {
        std::pair<int, int> version;
        bool supported;
    };
    const Case cases[] = {{{10, 8}, false}, {{9, 12}, false}, {{10, 9}, true}, {{14, 0}, true}};
    for (const auto& c : cases) {
        fakes::FakeServices fresh;
        fakes::FreshCommandState::reset();
        fresh.systemFake.version = c.version;

        const bool first = ModuleAction::PreventDisplaySleepCMD();
        const bool second = ModuleAction::PreventDisplaySleepCMD();

        const auto label = std::to_string(c.version.first) + "." + std::to_string(c.version.second);
        EXPECT_EQ(first, c.supported) << label;
        EXPECT_FALSE(second) << label;
        EXPECT_FALSE(ModuleAction::Flag) << label;
        EXPECT_EQ(fresh.activities().begun.size(), c.supported ? 1u : 0u) << label;
        const Message refused{Channel::Box, "Cette fonctionnalité nécessite macOSX 10.9 et sup."};
        const auto expected = c.supported ? std::vector<Message>{} : std::vector{refused, refused};
        EXPECT_EQ(fresh.messagesFake.shown, expected) << label;
    }
}

TEST_F(DisplaySleep, APlatformErrorLeavesFlagNegatedAndTheHeldTokenInPlace) {
    // Beginning fails: Flag already says "kept awake", yet no token is held.
    services.activities().failure = "no activity";
    EXPECT_THROW(ModuleAction::PreventDisplaySleepCMD(), platform::RuntimeError);
    EXPECT_TRUE(ModuleAction::Flag);
    EXPECT_EQ(ModuleAction::activity, nullptr);
    EXPECT_EQ(ModuleAction::ProcessInfo, services.processInfo());

    // Ending fails: Flag already says "released", and the token stays held so it can still be ended.
    fakes::FreshCommandState::reset();
    services.activities().failure.clear();
    ASSERT_TRUE(ModuleAction::PreventDisplaySleepCMD());
    services.activities().failure = "cannot end";
    EXPECT_THROW(ModuleAction::PreventDisplaySleepCMD(), platform::RuntimeError);
    EXPECT_FALSE(ModuleAction::Flag);
    ASSERT_NE(ModuleAction::activity, nullptr);
    EXPECT_EQ(ModuleAction::activity->id, 1u);
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

using HiddenWindows = ModuleState;

RunningApplication app(std::int64_t pid, std::string name,
                       ActivationPolicy policy = ActivationPolicy::Regular, bool hidden = false) {
    return {pid, policy, hidden, std::move(name)};
}

std::string activateScript(const std::string& body) {
    return "tell application \"" + body + "\" to activate";
}

TEST_F(HiddenWindows, HidePassHidesOtherRegularApplicationsAndRecordsThoseItHid) {
    services.workspaceFake.self = app(100, "Orvenil"); // regular or not, never touched
    services.workspaceFake.running = {
        services.workspaceFake.self,
        app(200, "Safari"),
        app(201, "Mail", ActivationPolicy::Regular, true),
        app(202, "Finder"),
        app(300, "Agent", ActivationPolicy::Accessory),
        app(301, "Daemon", ActivationPolicy::Prohibited),
        app(203, "Notes"),
    };

    EXPECT_TRUE(ModuleAction::HiddenWinApps());
    EXPECT_EQ(services.workspaceFake.hideRequests, (std::vector<std::int64_t>{200, 201, 202, 203}));
    EXPECT_EQ(ModuleAction::hiddenApps, (std::vector<std::int64_t>{200, 202, 203}));
    EXPECT_TRUE(ModuleOpen::isHiddenApps());
    EXPECT_EQ(services.messagesFake.shown,
              logged({"========== MASQUAGE ==========", "Total apps masquées : 3"}));

    // The next call restores: Mail was hidden by the user and stays so, Finder is never activated.
    EXPECT_FALSE(ModuleAction::HiddenWinApps());
    EXPECT_EQ(services.appleScriptFake.sources,
              (std::vector{activateScript("Safari"), activateScript("Notes")}));
    EXPECT_FALSE(ModuleOpen::isHiddenApps());
}

TEST_F(HiddenWindows, HidePassThatRecordsNothingIsFollowedByAnotherHidePass) {
    const std::vector<std::vector<RunningApplication>> lists = {
        {services.workspaceFake.self},
        {services.workspaceFake.self, app(201, "Mail", ActivationPolicy::Regular, true)},
    };
    for (const auto& running : lists) {
        fakes::FakeServices fresh;
        fresh.workspaceFake.running = running;

        EXPECT_TRUE(ModuleAction::HiddenWinApps());
        EXPECT_FALSE(ModuleOpen::isHiddenApps());
        EXPECT_TRUE(ModuleAction::HiddenWinApps());

        const Message total{Channel::Log, "Total apps masquées : 0"};
        const Message hiding{Channel::Log, "========== MASQUAGE =========="};
        EXPECT_EQ(fresh.messagesFake.shown, (std::vector{hiding, total, hiding, total}));
        EXPECT_TRUE(fresh.appleScriptFake.sources.empty());
    }
}

TEST_F(HiddenWindows, AnErrorWhileHidingKeepsWhatTheHidePassRecordedSoFar) {
    services.workspaceFake.running = {
        app(200, "Safari"),
        app(201, "Mail", ActivationPolicy::Regular, true),
        app(202, "Notes"),
        app(203, "Pages"),
    };
    services.workspaceFake.hideFailures = {202};

    EXPECT_THROW(ModuleAction::HiddenWinApps(), platform::RuntimeError);

    // Notes was recorded before it was asked to hide; Pages was never reached.
    EXPECT_EQ(services.workspaceFake.hideRequests, (std::vector<std::int64_t>{200, 201, 202}));
    EXPECT_EQ(ModuleAction::hiddenApps, (std::vector<std::int64_t>{200, 202}));
    EXPECT_EQ(services.messagesFake.shown, logged({"========== MASQUAGE =========="}));
}

TEST_F(HiddenWindows, AnErrorReadingTheApplicationsLeavesTheRecordUntouched) {
    const std::vector<std::vector<std::int64_t>> records = {{}, {200, 201}}; // a hide pass, a restore pass
    for (const auto& record : records) {
        fakes::FakeServices fresh;
        fresh.workspaceFake.running = {app(200, "Safari"), app(201, "Mail")};
        fresh.workspaceFake.listFailure = "no list";
        ModuleAction::hiddenApps = record;

        EXPECT_THROW(ModuleAction::HiddenWinApps(), platform::RuntimeError);

        EXPECT_EQ(ModuleAction::hiddenApps, record);
        EXPECT_TRUE(fresh.messagesFake.shown.empty());
        EXPECT_TRUE(fresh.workspaceFake.hideRequests.empty());
        EXPECT_TRUE(fresh.appleScriptFake.sources.empty());
    }
}

TEST_F(HiddenWindows, RestorePassActivatesRecordedApplicationsAndSurvivesTheirFailures) {
    services.workspaceFake.running = {
        services.workspaceFake.self,
        app(200, "Safari"),
        app(202, "Finder"),
        app(203, "Dock"),
        app(204, ""),
        app(205, "Now an agent", ActivationPolicy::Accessory),
        app(206, "Pages"),
        app(207, "Numbers"),
        app(208, "Keynote"),
        app(201, "Mail"),
        app(209, "Not recorded"),
    };
    ModuleAction::hiddenApps = {999, 201, 208, 207, 206, 205, 204, 203, 202, 200}; // 999 has quit since
    services.appleScriptFake.failures[activateScript("Pages")] = {
        {"NSAppleScriptErrorMessage", "Pages ne répond pas."}};
    services.appleScriptFake.failures[activateScript("Numbers")] = {};
    services.appleScriptFake.throwing.insert(activateScript("Keynote"));

    EXPECT_FALSE(ModuleAction::HiddenWinApps());

    EXPECT_EQ(services.appleScriptFake.sources,
              (std::vector{activateScript("Safari"), activateScript("Pages"), activateScript("Numbers"),
                           activateScript("Keynote"), activateScript("Mail")}));
    EXPECT_EQ(services.messagesFake.shown, logged({
                                               "========== RESTAURATION ==========",
                                               "✅ Restauré : Safari",
                                               "⚠️ Échec restauration : Pages — Pages ne répond pas.",
                                               "⚠️ Échec restauration : Numbers — ",
                                               "Erreur restauration : script raised",
                                               "✅ Restauré : Mail",
                                               "Restauration terminée",
                                           }));
    EXPECT_TRUE(ModuleAction::hiddenApps.empty());
    EXPECT_FALSE(ModuleOpen::isHiddenApps());
    EXPECT_TRUE(services.workspaceFake.hideRequests.empty());
}

// Reads a restore script as AppleScript would: the string after "tell application", provided the
// string ends where the name ends and the command after it is untouched.
std::optional<std::string> activatedName(const std::string& source) {
    const std::string head = "tell application \"";
    if (source.rfind(head, 0) != 0)
        return std::nullopt;
    std::string name;
    for (std::size_t i = head.size(); i < source.size(); ++i) {
        if (source[i] == '"')
            return source.substr(i + 1) == " to activate" ? std::optional(name) : std::nullopt;
        if (source[i] != '\\') {
            name += source[i];
            continue;
        }
        if (++i == source.size())
            return std::nullopt;
        switch (source[i]) {
        case '\\':
        case '"':
            name += source[i];
            break;
        case 'n':
            name += '\n';
            break;
        case 'r':
            name += '\r';
            break;
        case 't':
            name += '\t';
            break;
        default:
            return std::nullopt; // AppleScript rejects any other escape
        }
    }
    return std::nullopt;
}

TEST_F(HiddenWindows, AnyNameActivatesExactlyThatApplication) {
    struct Case {
        std::string name;
        std::string body; // the name as written between the script's quotes
    };
    const Case cases[] = {
        {"Café Œuvre", "Café Œuvre"},
        {R"(Say "Hi")", R"(Say \"Hi\")"},
        {R"(C:\Apps\)", R"(C:\\Apps\\)"},
        {R"(\")", R"(\\\")"},
        {"x\" to quit\ntell application \"Finder", "x\\\" to quit\ntell application \\\"Finder"},
        {"Two\r\nlines\ttab", "Two\r\nlines\ttab"}, // line breaks are allowed inside the string
        {"“Curly” ¬ «data»", "“Curly” ¬ «data»"},   // plain characters inside a string
    };
    for (const auto& c : cases) {
        fakes::FakeServices fresh;
        fresh.workspaceFake.running = {app(200, c.name)};
        ModuleAction::hiddenApps = {200};

        EXPECT_FALSE(ModuleAction::HiddenWinApps());

        ASSERT_EQ(fresh.appleScriptFake.sources.size(), 1u) << c.name;
        const auto& source = fresh.appleScriptFake.sources[0];
        EXPECT_EQ(source, activateScript(c.body));
        EXPECT_EQ(activatedName(source), c.name) << source;
        EXPECT_EQ(fresh.messagesFake.shown[1], (Message{Channel::Log, "✅ Restauré : " + c.name}));
    }
}

} // namespace
