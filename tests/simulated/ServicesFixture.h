#pragma once

#include "SimulatedMacTest.h"
#include "platform/simulated/PreferenceStore.h"
#include "platform/simulated/RootFolder.h"
#include "platform/simulated/SimulatedServices.h"
#include "platform/simulated/StateStore.h"
#include "support/FakeServices.h"
#include "support/FreshCommandState.h"
#include "support/ScopedVariable.h"

#include <functional>
#include <gtest/gtest.h>

namespace simtest {

// A fresh simulated Mac in a temporary folder whose path holds a space, with its platform services
// installed for the test's lifetime and every box, dialog and log line recorded. The commands' own
// run-time state starts afresh too, and the program's settings are at their built-in values whatever the
// developer has exported (a test sets its own on top).
class ServicesFixture : public ::testing::Test {
protected:
    // The root lies at this relative path inside the temporary folder.
    explicit ServicesFixture(const std::filesystem::path& rootInFolder = "mac root");

    const std::filesystem::path& temporaryFolder() const { return folder_.path(); }

    const platform::simulated::Layout& layout() const { return layout_; }
    platform::simulated::SimulatedServices& services() { return services_; }
    platform::simulated::State state() const { return platform::simulated::StateStore(layout_).load(); }
    void changeState(const std::function<void(platform::simulated::State&)>& change) const {
        platform::simulated::StateStore(layout_).update(change);
    }
    platform::simulated::PreferenceStore preferences() const {
        return platform::simulated::PreferenceStore(layout_);
    }

    // Why the call failed, as the program learns it: the run-time error it raised (the file objects, the
    // version test), or the reason the service logged as it answered its failure value; "" when neither.
    std::string failureOf(const std::function<void()>& call);

    // Whether this Mac stands whole at the moment of each call, as the program's appearance watch asks it.
    std::function<bool()> macStands() const {
        return [this] { return platform::simulated::standsWhole(layout_); };
    }

    // How often killall has restarted the process of this name.
    std::int64_t restarts(const std::string& process) const;

    fakes::FakeMessages messages;

private:
    testsupport::ScopedVariable homePageURL_{"ORVENIL_HOME_PAGE_URL", std::nullopt};
    testsupport::ScopedVariable updateCheckURL_{"ORVENIL_UPDATE_CHECK_URL", std::nullopt};
    testsupport::ScopedVariable connectivityTestHost_{"ORVENIL_CONNECTIVITY_TEST_HOST", std::nullopt};
    TemporaryFolder folder_;
    platform::simulated::Layout layout_;
    platform::simulated::SimulatedServices services_;
    platform::ScopedServices installed_;
    fakes::FreshCommandState commandState_; // dropped first: an activity may refer to the services
};

} // namespace simtest
