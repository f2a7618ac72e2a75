#include "commands/ModuleOpen.h"
#include "support/FakeServices.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using fakes::Channel;
using fakes::Message;
using platform::OtherPreferenceValue;
using platform::PreferenceValue;

namespace {

const std::filesystem::path library = "/Users/moi/Library";

TEST(SystemProbes, ShowLibraryAnswersTrueWhenTheFolderIsHidden) {
    const Message missing{Channel::Box, "Bibliothèque de l'utilisateur introuvable !"};
    struct Case {
        const char* name;
        bool folderGiven;
        bool exists;
        bool hidden;
        const char* error;
        bool expected;
        std::vector<Message> shown;
    };
    const Case cases[] = {
        {"visible", true, true, false, "", false, {}},
        {"hidden", true, true, true, "", true, {}},
        {"no special folder", false, false, false, "", false, {missing}},
        {"folder missing", true, false, true, "", false, {missing}},
        {"run-time error",
         true,
         true,
         true,
         "accès refusé",
         false,
         {{Channel::Box, "Erreur lors de l'accès à la Bibliothèque utilisateur : accès refusé"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeServices services;
        auto& files = services.filesFake;
        if (c.folderGiven)
            files.folders[platform::SpecialFolder::UserLibrary] = library;
        if (c.exists)
            files.items.insert(library);
        if (c.hidden)
            files.hidden.insert(library);
        files.throwOnAccess = c.error;
        EXPECT_EQ(ModuleOpen::isShowLibrary(), c.expected);
        EXPECT_EQ(services.messagesFake.shown, c.shown);
        EXPECT_EQ(services.shells.objectsCreated, 0u);
    }
}

// The three places are asked in turn; the first value found decides, as a number of seconds.
TEST(SystemProbes, DisableScreenSaverAnswersTrueForAnIdleTimeOfZero) {
    using Value = std::optional<PreferenceValue>;
    struct Case {
        const char* name;
        Value screenSaver; // application value in com.apple.screensaver
        Value currentHost; // com.apple.screensaver for the current host
        Value systemPrefs; // application value in com.apple.systempreferences
        bool expected;
    };
    const Case cases[] = {
        {"no value anywhere", {}, {}, {}, false},
        {"integer 0", std::int64_t{0}, {}, {}, true},
        {"integer 300", std::int64_t{300}, {}, {}, false},
        {"only in the current host", {}, std::int64_t{0}, {}, true},
        {"only in system preferences", {}, {}, std::int64_t{0}, true},
        {"the application value wins", std::int64_t{300}, std::int64_t{0}, std::int64_t{0}, false},
        {"the current host wins over system preferences", {}, std::int64_t{600}, std::int64_t{0}, false},
        {"real 0", 0.0, {}, {}, true},
        {"real 0.5", 0.5, {}, {}, false},
        {"text 0", std::string("0"), {}, {}, true},
        {"text 0 with white space", std::string(" 0\n"), {}, {}, true},
        {"text 0.0", std::string("0.0"), {}, {}, true},
        {"text 300", std::string("300"), {}, {}, false},
        {"text that is not a number", std::string("jamais"), {}, {}, false},
        {"text that starts with 0", std::string("0s"), {}, {}, false},
        {"empty text", std::string(), {}, {}, false},
        {"Boolean false is no delay", false, {}, {}, false},
        {"Boolean true", true, {}, {}, false},
        {"other kind", OtherPreferenceValue{}, std::int64_t{0}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::FakeServices services;
        auto& preferences = services.preferencesFake;
        if (c.screenSaver)
            preferences.appValues[{"com.apple.screensaver", "idleTime"}] = *c.screenSaver;
        if (c.currentHost)
            preferences.currentHostValues[{"com.apple.screensaver", "idleTime"}] = *c.currentHost;
        if (c.systemPrefs)
            preferences.appValues[{"com.apple.systempreferences", "idleTime"}] = *c.systemPrefs;
        EXPECT_EQ(ModuleOpen::isDisableScreenSaver(), c.expected);
        EXPECT_TRUE(services.messagesFake.shown.empty());
        EXPECT_EQ(services.shells.objectsCreated, 0u);
    }
}

TEST(SystemProbes, DisableScreenSaverLogsARunTimeErrorAndAnswersFalse) {
    fakes::FakeServices services;
    services.preferencesFake.appValues[{"com.apple.screensaver", "idleTime"}] = std::int64_t{0};
    services.preferencesFake.throwOnAccess = "préférences illisibles";
    EXPECT_FALSE(ModuleOpen::isDisableScreenSaver());
    EXPECT_EQ(services.messagesFake.shown,
              (std::vector<Message>{{Channel::Log, "Erreur lecture idleTime : préférences illisibles"}}));
}

} // namespace
