#include "TinyIcons.h"

#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no screen, also when run by hand
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new apptest::TinyIcons);
    return RUN_ALL_TESTS();
}
