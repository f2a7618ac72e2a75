#include "SimulatedMacTest.h"
#include "platform/simulated/StateStore.h"

// osascript, hdiutil and diskutil run through the simulated Mac's shell, as the program runs them.
namespace {

using simtest::Answer;

const std::string hdiutilDisk4 = "/dev/disk4          \t" + std::string(32, ' ') + "\t\n";

const simtest::LineCase toolLines[] = {
    // Every reader sees what System Events wrote, where macOS keeps it.
    {"MenuBarAsTheProbeQuotesIt",
     R"(osascript -e "tell application \"System Events\" to tell dock preferences to get autohide menu bar")",
     0, "false\n", ""},
    {"MenuBarInTheGlobalDomain",
     "osascript -e 'tell application \"System Events\" to tell dock preferences to set autohide menu bar to "
     "true' "
     "&& defaults read -g _HIHideMenuBar",
     0, "1\n", ""},
    {"DockAutohideInTheDockDomain",
     "/usr/bin/osascript -e 'tell application \"System Events\" to set the autohide of the dock preferences "
     "to true' "
     "&& defaults read com.apple.dock autohide && /usr/bin/osascript -e 'tell application \"System Events\" "
     "to get "
     "the autohide of the dock preferences'",
     0, "1\ntrue\n", ""},
    {"DockEdgeInTheDockDomain",
     "osascript -e 'tell application \"System Events\" to tell dock preferences to set properties to "
     "{screen edge:right}' && defaults read com.apple.dock orientation && osascript -e 'tell application "
     "\"System Events\" to return screen edge of dock preferences'",
     0, "right\nright\n", ""},
    {"DarkModeInTheGlobalDomain",
     "osascript -e 'tell application \"System Events\" to tell appearance preferences to set dark mode to "
     "true' "
     "&& defaults read -g AppleInterfaceStyle",
     0, "Dark\n", ""},
    {"ScreenSaverDelayForThisHost",
     "osascript -e 'tell application \"System Events\" to tell screen saver preferences to set delay "
     "interval to 0' "
     "&& defaults -currentHost read com.apple.screensaver idleTime && osascript -e 'tell application "
     "\"System Events\" to tell screen saver preferences to get delay interval'",
     0, "0\n0\n", ""},
    {"InputVolumeStopsAt100",
     "osascript -e 'set volume input volume 120' && osascript -e 'input volume of (get volume settings)'", 0,
     "100\n", ""},
    {"OutputMuted",
     "osascript -e 'set volume with output muted' && osascript -e 'output muted of (get volume settings)'", 0,
     "true\n", ""},
    // Anything else fails as osascript fails.
    {"UnknownScript", "osascript -e 'do shell script \"id\"'", 1, "",
     "0:2: syntax error: Expected expression but found identifier. (-2741)\n"},
    {"SecondLineNotUnderstood", "osascript -e 'output muted of (get volume settings)' -e 'beep'", 1, "",
     "38:42: syntax error: Expected end of line, etc. but found identifier. (-2741)\n"},
    {"DamagedPreferences",
     "printf garbage > ~/Library/Preferences/com.apple.dock.plist; "
     "osascript -e 'tell application \"System Events\" to get the autohide of the dock preferences'",
     1, "", "0:76: execution error: "},
    {"OsascriptWithoutScript", "osascript", 1, "", "usage: osascript"},
    {"OsascriptScriptFile", "osascript /tmp/script.scpt", 1, "", "usage: osascript"},
    // RAM disks.
    {"RamDevice", "hdiutil attach -nomount ram://512000", 0, hdiutilDisk4, ""},
    {"RamDisk",
     "diskutil partitionDisk $(hdiutil attach -nomount ram://512000) 1 GPTFormat APFS 'RAMDisk' '100%'", 0,
     "Started partitioning on disk4\nUnmounting disk\nCreating the partition map\nWaiting for partitions to "
     "activate\nFormatting disk4s1 as APFS with name RAMDisk\nMounting disk\nFinished partitioning on "
     "disk4\n",
     ""},
    {"EmptyRamDevice", "hdiutil attach -nomount ram://0", 1, "",
     "hdiutil: attach failed - Invalid argument\n"},
    {"DiskImage", "hdiutil attach -nomount /tmp/image.dmg", 1, "",
     "hdiutil: attach failed - No such file or directory\n"},
    {"OtherHdiutilVerb", "hdiutil detach disk4", 1, "", "Usage: hdiutil"},
    {"UnknownDisk", "diskutil partitionDisk /dev/disk9 1 GPTFormat APFS RAMDisk 100%", 1, "",
     "Could not find disk: /dev/disk9\n"},
    {"OtherLayout", "diskutil partitionDisk $(hdiutil attach -nomount ram://8) 1 MBRFormat FAT32 X 100%", 1,
     "", "Usage:  diskutil partitionDisk"},
    {"NoDevice", "diskutil partitionDisk 1 GPTFormat APFS RAMDisk 100%", 1, "",
     "Usage:  diskutil partitionDisk"},
    {"VolumeNameThatClimbs", "diskutil partitionDisk $(hdiutil attach -nomount ram://8) 1 GPT APFS ../x 100%",
     1, "", "Error: Invalid volume name: ../x\n"},
};

class SystemTool : public simtest::LineTest {};

TEST_P(SystemTool, AnswersAsItsNamesakeDoes) {
    expectAnswer(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Simmac, SystemTool, ::testing::ValuesIn(toolLines), simtest::caseName);

using RamDisks = simtest::SimulatedMacTest;

TEST_F(RamDisks, FinderEjectsEveryEjectableDisk) {
    const std::string create =
        "diskutil partitionDisk $(hdiutil attach -nomount ram://512000) 1 GPTFormat APFS 'RAMDisk' '100%'";
    ASSERT_EQ(sh(create + " && " + create).status, 0);
    const auto volumes = layout().root() / "Volumes";
    EXPECT_TRUE(std::filesystem::is_directory(volumes / "RAMDisk"));
    EXPECT_TRUE(std::filesystem::is_directory(volumes / "RAMDisk 1"));

    const Answer eject =
        sh("osascript -e 'tell application \"Finder\" to eject (every disk whose ejectable is true)'");
    EXPECT_EQ(eject.status, 0);
    EXPECT_EQ(eject.output, "");
    EXPECT_TRUE(std::filesystem::is_empty(volumes));
    EXPECT_TRUE(platform::simulated::StateStore(layout()).load().disks.empty());
}

using SimmacSet = simtest::SimulatedMacTest;

TEST_F(SimmacSet, PutsTextsOnThePasteboardAsOneChange) {
    ASSERT_EQ(simmac({"set", "pasteboard", "un", "deux"}).status, 0);
    const auto filled = platform::simulated::StateStore(layout()).load();
    EXPECT_EQ(filled.pasteboardItems, (std::vector<std::string>{"un", "deux"}));
    ASSERT_EQ(simmac({"set", "pasteboard", "empty"}).status, 0);
    const auto emptied = platform::simulated::StateStore(layout()).load();
    EXPECT_TRUE(emptied.pasteboardItems.empty());
    EXPECT_EQ(emptied.pasteboardChangeCount, filled.pasteboardChangeCount + 1);
    EXPECT_NE(simmac({"set", "pasteboard"}).status, 0);
}

} // namespace
