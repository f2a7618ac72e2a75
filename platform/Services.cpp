#include "Services.h"

#include "RuntimeError.h"

namespace platform {
namespace {
Services* installed = nullptr;
}

Services& services() {
    if (installed == nullptr)
        throw RuntimeError("No platform services are installed");
    return *installed;
}

ScopedServices::ScopedServices(Services& replacement)
    : previous_(installed) {
    installed = &replacement;
}

ScopedServices::~ScopedServices() {
    installed = previous_;
}

} // namespace platform
