#include "App.h"
#include "QuitOnSignal.h"
#include "SimulatedPlatform.h"
#include "Startup.h"
#include "platform/ProcessStart.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::guardProcessStart(); // first: the signal pipe must not take a standard stream left closed
    try {
        catchQuitSignals(); // next: the framework's own start-up can stall as well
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
