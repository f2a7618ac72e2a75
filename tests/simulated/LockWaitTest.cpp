#include "SimulatedMacTest.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/StateStore.h"
#include "support/HeldLock.h"

#include <chrono>

// A process stuck while it holds the simulated Mac's lock: every writer gives up after the bound, no
// sooner and not much later, through its usual error path, naming the lock and its holder once. Each case
// waits the whole bound (ten seconds).
namespace {

using testsupport::Holding;

class LockHeldElsewhere;

struct Waiter {
    const char* name;
    // Writes, and answers what the writer told of its failure ("" for none).
    std::string (*write)(const LockHeldElsewhere& test);
    // How the writer tells this message.
    std::string (*told)(const std::string& message);
    Holding holding = Holding::Exclusive;
    const char* holderName = "flock";
};

class LockHeldElsewhere : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<Waiter> {
public:
    using simtest::SimulatedMacTest::layout;
    using simtest::SimulatedMacTest::sh;
};

std::string writeState(const LockHeldElsewhere& test) {
    try {
        platform::simulated::StateStore(test.layout()).update([](auto& state) { state.osVersion = "14.0"; });
        return std::string();
    } catch (const platform::RuntimeError& error) {
        return std::string(error.what());
    }
}

const Waiter waiters[] = {
    {"Tool",
     [](const LockHeldElsewhere& test) {
         const simtest::Answer answer = test.sh("defaults write com.example.locked k -int 1");
         EXPECT_EQ(answer.status, 2); // as for the tool's other failures
         return answer.error;
     },
     [](const std::string& message) { return "defaults: " + message + "\n"; }},
    {"InProcess", writeState, [](const std::string& message) { return message; }},
    // Listed twice in /proc/locks, named once.
    {"InProcessHolderListedTwice", writeState, [](const std::string& message) { return message; },
     Holding::SharedTwice, "sleep"},
};

// Beyond the bound: room for a busy machine or the sanitizers to start a tool, or to answer late.
constexpr std::chrono::seconds lateness{5};

TEST_P(LockHeldElsewhere, WriterFailsAfterTheBoundNamingTheLockAndItsHolder) {
    const Waiter& waiter = GetParam();
    const testsupport::HeldLock held(layout().lockFile(), waiter.holding); // for a minute at most
    const auto start = std::chrono::steady_clock::now();
    const std::string told = waiter.write(*this);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(told, waiter.told("Timed out after 10 seconds waiting for the lock " +
                                layout().lockFile().string() + ", held by process " +
                                std::to_string(held.holder()) + " (" + waiter.holderName + ")"));
    // The ten seconds told are the ones waited.
    EXPECT_GE(waited, std::chrono::seconds(10));
    EXPECT_LT(waited, std::chrono::seconds(10) + lateness);
}

INSTANTIATE_TEST_SUITE_P(SimulatedMac, LockHeldElsewhere, ::testing::ValuesIn(waiters), simtest::caseName);

} // namespace
