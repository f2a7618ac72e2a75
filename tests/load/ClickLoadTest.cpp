#include "ClickTest.h"
#include "ProcessFigures.h"

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

// A long run of toggle clicks against the simulated Mac: every click starts its tools and reads their
// output, and nothing of it may stay behind.
namespace {

// Every toggle but the dark mode, whose click makes the whole menu anew (and so adds its five Dock items).
const std::int64_t toggles[] = {3, 4, 10, 11, 12, 13, 14, 15, 20, 21, 27, 28, 29};

// $ORVENIL_LOAD_CLICKS, or a thousand.
int clicksToMake() {
    const char* value = std::getenv("ORVENIL_LOAD_CLICKS");
    return value != nullptr ? std::stoi(value) : 1000;
}

class ClickLoad : public ClickTest {
protected:
    // The toggle's click and the click back, so every toggle ends as it started.
    void clickTwice(int turn) {
        MyCocoamenuitem& toggle = item(toggles[turn % std::size(toggles)]);
        toggle.Event_Action();
        toggle.Event_Action();
    }
};

TEST_F(ClickLoad, LeavesNoDescriptorChildOrMemoryBehind) {
    AppInspector::buildMenu();
    for (int turn = 0; turn < static_cast<int>(std::size(toggles)); ++turn)
        clickTwice(turn); // every icon drawn and every cache filled once
    const std::vector<ItemLook> look = menuLook();
    const ProcessFigures before = ProcessFigures::now();
    std::cout << "after the first round: " << before << std::endl;

    const int clicks = clicksToMake();
    for (int turn = 0; 2 * turn < clicks; ++turn) {
        clickTwice(turn);
        if ((2 * turn + 2) % 200 == 0)
            std::cout << 2 * turn + 2 << " clicks: " << ProcessFigures::now() << std::endl;
    }
    const ProcessFigures after = ProcessFigures::now();
    EXPECT_EQ(after.descriptors, before.descriptors);
    EXPECT_EQ(after.children, 0);
#ifndef LOAD_MEMORY_UNMEASURABLE
    EXPECT_LE(after.residentKiB - before.residentKiB, 1024) << "from " << before << " to " << after;
#endif
    const std::vector<ItemLook> lookAfter = menuLook();
    for (std::size_t row = 0; row < look.size(); ++row)
        EXPECT_EQ(lookAfter[row].title.toStdString(), look[row].title.toStdString()) << "row " << row;
    for (const fakes::Message& message : messages.shown) // the windows' toggle logs what it hides
        EXPECT_EQ(message.channel, fakes::Channel::Log) << message.text;
}

} // namespace
