/*
 * Members are built in declaration order from the environment's layout, and each takes ones
 * already built before it.
 */
#include "SimulatedPlatform.h"

#include "platform/simulated/RootFolder.h"

SimulatedPlatform::SimulatedPlatform()
    : layout_(platform::simulated::Layout::fromEnvironment())
    , log_(layout_, "Orvenil")
    , messages_(dialogs_, log_)
    , services_(layout_, messages_)
    , installed_(services_)
    , appearance_(layout_.root(), layout_.preferences(),
                  [this] { return platform::simulated::standsWhole(layout_); }) {}
