#include "AboutWindowFixture.h"
#include "SimulatedMacTest.h"
#include "platform/simulated/SimulatedServices.h"
#include "platform/simulated/StateStore.h"

#include <QCheckBox>
#include <QTest>
#include <filesystem>

// The About window's check box on a simulated Mac whose login items cannot be written: the click ends in
// the list's own failure box, as it would on a Mac whose list refuses the change.
namespace {

namespace fs = std::filesystem;
using fakes::Channel;
using fakes::Message;

class AboutWindowOnFailingMac : public AboutWindowTest {
protected:
    simtest::TemporaryFolder folder;
    platform::simulated::Layout layout{folder.path() / "mac"};
    fakes::FakeMessages messages;
    platform::simulated::SimulatedServices simulated{layout, messages};
    platform::ScopedServices installed{simulated};
};

TEST_F(AboutWindowOnFailingMac, TickingWhenTheListCannotBeWrittenSaysFailed) {
    // Read as ever, never changed: a lock that no one, root included, can take.
    fs::remove(layout.lockFile());
    fs::create_directory(layout.lockFile());
    class AboutBox& window = AboutBox();
    window.show();
    QCheckBox& box = *window.Cb_LaunchWithSession();
    ASSERT_FALSE(box.isChecked());

    QTest::mouseClick(&box, Qt::LeftButton);

    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].channel, Channel::Log);
    EXPECT_TRUE(messages.shown[0].text.starts_with(
        "LSSharedFileListInsertItemURL failed: Not a regular file: " + layout.lockFile().string()))
        << messages.shown[0].text;
    EXPECT_EQ(messages.shown[1], (Message{Channel::Box, "Failed: -36"}));
    EXPECT_TRUE(platform::simulated::StateStore(layout).load().loginItems.empty());
}

} // namespace
