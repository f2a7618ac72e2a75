#include "app/App.h"

#include <gtest/gtest.h>

// One application object for the whole process, drawing on no screen.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    class App app(argc, argv);
    return RUN_ALL_TESTS();
}
