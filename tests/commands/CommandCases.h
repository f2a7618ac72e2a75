#pragma once

#include "platform/RuntimeError.h"
#include "support/FakeServices.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace commandcases {

// One line the fake shell answers.
struct Answer {
    std::string line;
    std::int64_t status;
    std::string output;
};

// Runs the command on fresh fakes that answer `answers`, and checks that it ran exactly those
// lines, in that order, on one shell object, then showed `shown` and returned `result`.
template <typename Result>
void checkOnOneShell(Result (*command)(), const std::vector<Answer>& answers, const Result& result,
                     const std::vector<fakes::Message>& shown) {
    fakes::FakeServices services;
    std::vector<std::string> expectedLines;
    for (const auto& answer : answers) {
        services.shells.answer(answer.line, answer.status, answer.output);
        expectedLines.push_back(answer.line);
    }
    EXPECT_EQ(command(), result);
    EXPECT_EQ(services.shells.lines, expectedLines);
    EXPECT_EQ(services.shells.objectsCreated, 1u);
    EXPECT_EQ(services.messagesFake.shown, shown);
}

// One call of a probe that runs a single line: what the system answers, and what the probe must
// report and return.
template <typename Result>
struct OneRead {
    std::int64_t status;
    std::string output;
    Result result;
    std::vector<fakes::Message> shown;
};

// A probe with the cases of its one line.
template <typename Result>
struct ProbeCases {
    Result (*probe)();
    std::string line;
    std::vector<OneRead<Result>> cases;
};

template <typename Result>
void check(const ProbeCases<Result>& probe) {
    for (const auto& c : probe.cases) {
        SCOPED_TRACE(probe.line + " -> status " + std::to_string(c.status) + ", output '" + c.output + "'");
        checkOnOneShell(probe.probe, {{probe.line, c.status, c.output}}, c.result, c.shown);
    }
}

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
    std::vector<Answer> answers{{readLine, c.readStatus, c.readOutput}};
    if (!c.change.empty())
        answers.push_back({c.change, c.changeStatus, ""});
    checkOnOneShell(toggle, answers, c.result, c.shown);
}

const std::string stageManagerRead = "/usr/bin/defaults read com.apple.WindowManager GloballyEnabled";

inline std::string widgetsRead(const std::string& key) {
    return "/usr/bin/defaults read com.apple.WindowManager " + key;
}

// What the widget probe reads: Stage Manager's state, then the widget key of the mode it selects.
struct WidgetReads {
    std::int64_t stageManagerStatus;
    std::string stageManagerOutput;
    std::string key; // StageManagerHideWidgets or StandardHideWidgets
    std::int64_t widgetsStatus;
    std::string widgetsOutput;
};

// Scripts both reads; gives the widget key's line.
inline std::string answer(fakes::ScriptedShells& shells, const WidgetReads& reads) {
    shells.answer(stageManagerRead, reads.stageManagerStatus, reads.stageManagerOutput);
    const std::string line = widgetsRead(reads.key);
    shells.answer(line, reads.widgetsStatus, reads.widgetsOutput);
    return line;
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
