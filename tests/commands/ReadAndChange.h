#pragma once

#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace commandcases {

// One call of a toggle that reads the current state and may then change it: what the system
// answers, and what the toggle must run after its read, report and return.
struct ReadAndChange {
    std::int64_t readStatus;
    std::string readOutput;
    std::string change; // the one line expected after the read; empty when nothing more may run
    std::int64_t changeStatus;
    bool result;
    std::vector<fakes::Message> shown;
};

// Runs the case on fresh fakes: exactly the read, then the change if any, both on one shell object.
inline void check(bool (*toggle)(), const std::string& readLine, const ReadAndChange& c) {
    SCOPED_TRACE(readLine + " -> status " + std::to_string(c.readStatus) + ", output '" + c.readOutput +
                 "', change status " + std::to_string(c.changeStatus));
    fakes::FakeServices services;
    services.shells.answer(readLine, c.readStatus, c.readOutput);
    std::vector<std::string> expectedLines{readLine};
    if (!c.change.empty()) {
        services.shells.answer(c.change, c.changeStatus);
        expectedLines.push_back(c.change);
    }
    EXPECT_EQ(toggle(), c.result);
    EXPECT_EQ(services.shells.lines, expectedLines);
    EXPECT_EQ(services.shells.objectsCreated, 1u);
    EXPECT_EQ(services.messagesFake.shown, c.shown);
}

// A command without its own handler lets a run-time error through and shows nothing.
template <typename Result>
void expectErrorPassesThrough(Result (*command)()) {
    fakes::FakeServices services;
    services.shells.failNextCreation("no shell");
    EXPECT_THROW(command(), platform::RuntimeError);
    EXPECT_TRUE(services.shells.lines.empty());
    EXPECT_TRUE(services.messagesFake.shown.empty());
}

} // namespace commandcases
