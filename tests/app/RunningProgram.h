#pragma once

#include "app/QuitOnSignal.h"
#include "platform/simulated/FileLock.h"
#include "simulated/SimulatedMacTest.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace apptest {

// Long enough for a loaded machine, shorter than the lock's bound: a program that ends only when its wait
// for the lock gives up is too late.
inline constexpr auto quitLimit = quitGrace + std::chrono::seconds(4);
static_assert(quitLimit < platform::simulated::lockWaitBound);

// Whether the condition comes true within the limit, looked at every 50 ms.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// Whether the process has a handler for the signal (SigCgt in its status, one bit per signal).
bool catches(pid_t pid, int signal);

// The real program, offscreen, on the test's simulated Mac. Killed when the test ends, if it still runs.
class RunningProgram : public simtest::SimulatedMacTest {
protected:
    ~RunningProgram() override;

    // Starts it with these "NAME=value" entries added to the environment and these descriptors given.
    void start(const std::vector<std::string>& entries = {},
               const std::vector<simtest::GivenDescriptor>& given = {});
    // Starts it with the signal ignored, as nohup does.
    void startIgnoring(int signal);

    // Its process id while it runs, else -1.
    pid_t program() const { return program_; }
    // Sends it the signal, while it runs.
    void send(int signal) const;

    // Whether the simulated Mac lists it: it has registered, and not yet left.
    bool listed() const;
    // Whether its Opening has run (it made itself a background application): its event loop runs.
    bool opened() const;

    // Whether it has ended; from then on endStatus() is its wait status.
    bool hasEnded();
    int endStatus() const { return endStatus_; }
    // Whether it ends within the limit; `meanwhile` runs at each look.
    bool endsWithin(
        std::chrono::milliseconds limit, const std::function<void()>& meanwhile = [] {});

private:
    void launch(const std::vector<std::string>& arguments, const std::vector<std::string>& entries,
                const std::vector<simtest::GivenDescriptor>& given);

    pid_t program_ = -1;
    int endStatus_ = -1;
};

} // namespace apptest
