#include "ClickTest.h"
#include "platform/RuntimeError.h"
#include "support/CaseName.h"

#include <algorithm>

// A RAM disk that cannot be created raises a run-time error from the click. It ends the click and stops at
// the application object, which shows nothing: the menu stays as it was and the next click works.
namespace {

struct Failure {
    const char* name;
    const char* tool;
};

const Failure failures[] = {{"Attach", "hdiutil"}, {"Partition", "diskutil"}};

class RamDiskClick : public ClickTest, public ::testing::WithParamInterface<Failure> {
protected:
    // The volumes that a created RAM disk mounts.
    std::size_t ramDisks() const {
        const auto disks = state().disks;
        return std::count_if(disks.begin(), disks.end(),
                             [](const auto& disk) { return disk.volumeName == "RAMDisk"; });
    }
};

TEST_P(RamDiskClick, FailureIsHandledSilentlyAndTheNextClickWorks) {
    AppInspector::buildMenu();
    MyCocoamenuitem& ramDisk = item(16);
    const MenuObjects menu = menuObjects();
    const std::vector<ItemLook> look = menuLook();
    messages.shown.clear();
    run({"set", "fail", GetParam().tool, "1"});

    try {
        ramDisk.Event_Action();
        ADD_FAILURE() << "the click ended normally";
    } catch (const platform::RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Une erreur est intervenue lors de la création du disque virtuel !");
    }
    ramDisk.trigger(); // as the menu delivers a click: the error must not escape
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(menuObjects(), menu);
    EXPECT_TRUE(menuLook() == look) << "an item's title, icon or check mark changed";
    EXPECT_EQ(ramDisks(), 0u);

    run({"set", "fail", GetParam().tool, "off"});
    ramDisk.trigger();
    EXPECT_EQ(ramDisks(), 1u);
    ASSERT_EQ(messages.dialogs.size(), 1u); // the warning that comes with a new RAM disk
    EXPECT_EQ(messages.dialogs[0].message, "Lisez attentivement ce qui suit :");
}

INSTANTIATE_TEST_SUITE_P(Clicks, RamDiskClick, ::testing::ValuesIn(failures), testsupport::caseName);

} // namespace
