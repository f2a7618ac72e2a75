#include "App.h"
#include "QuitOnSignal.h"
#include "SimulatedPlatform.h"
#include "Startup.h"
#include "platform/FileSizeLimit.h"

#include <cstdio>

int main(int argc, char** argv) {
    try {
        catchQuitSignals(); // first: the framework's own start-up can stall as well
        platform::failWritesPastFileSizeLimit();
        class App app(argc, argv);
        Startup startup(app);
        SimulatedPlatform platform;
        QuitOnSignal quitOnSignal;
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvenil: %s\n", error.what());
        return 1;
    }
}
