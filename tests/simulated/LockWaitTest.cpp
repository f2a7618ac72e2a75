#include "SimulatedMacTest.h"
#include "platform/RuntimeError.h"
#include "platform/simulated/FileLock.h"
#include "platform/simulated/StateStore.h"
#include "support/HeldLock.h"

#include <chrono>

// A process stuck while it holds the simulated Mac's lock: every writer gives up after the bound, through
// its usual error path, naming the lock and its holder. Each case waits the whole bound (ten seconds).
namespace {

class LockHeldElsewhere;

struct Waiter {
    const char* name;
    // Writes, and answers what the writer told of its failure ("" for none).
    std::string (*write)(const LockHeldElsewhere& test);
    // How the writer tells this message.
    std::string (*told)(const std::string& message);
};

class LockHeldElsewhere : public simtest::SimulatedMacTest, public ::testing::WithParamInterface<Waiter> {
public:
    using simtest::SimulatedMacTest::layout;
    using simtest::SimulatedMacTest::sh;
};

const Waiter waiters[] = {
    {"Tool",
     [](const LockHeldElsewhere& test) {
         const simtest::Answer answer = test.sh("defaults write com.example.locked k -int 1");
         EXPECT_EQ(answer.status, 2); // as for the tool's other failures
         return answer.error;
     },
     [](const std::string& message) { return "defaults: " + message + "\n"; }},
    {"InProcess",
     [](const LockHeldElsewhere& test) {
         try {
             platform::simulated::StateStore(test.layout()).update([](auto& state) {
                 state.osVersion = "14.0";
             });
             return std::string();
         } catch (const platform::RuntimeError& error) {
             return std::string(error.what());
         }
     },
     [](const std::string& message) { return message; }},
};

TEST_P(LockHeldElsewhere, WriterFailsAfterTheBoundNamingTheLockAndItsHolder) {
    const testsupport::HeldLock held(layout().lockFile()); // for a minute at most
    const auto start = std::chrono::steady_clock::now();
    const std::string told = GetParam().write(*this);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(told, GetParam().told("Timed out after 10 seconds waiting for the lock " +
                                    layout().lockFile().string() + ", held by process " +
                                    std::to_string(held.holder()) + " (flock)"));
    EXPECT_GE(waited, platform::simulated::lockWaitBound);
    EXPECT_LT(waited, std::chrono::seconds(50)); // the holder gives up after a minute
}

INSTANTIATE_TEST_SUITE_P(SimulatedMac, LockHeldElsewhere, ::testing::ValuesIn(waiters), simtest::caseName);

} // namespace
