#include "KilledWriter.h"
#include "app/App.h"

#include <gtest/gtest.h>
#include <string_view>

// One application object for the whole process, drawing on no screen.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.core.qobject.connect=false"); // offscreen has no tray to connect to
    const bool writer = argc == 2 && std::string_view(argv[1]) == writeUntilKilledArgument;
    if (!writer)
        ::testing::InitGoogleTest(&argc, argv);
    class App app(argc, argv);
    if (writer)
        writeUntilKilled();
    return RUN_ALL_TESTS();
}
