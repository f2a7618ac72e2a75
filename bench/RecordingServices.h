#pragma once

#include "platform/Services.h"

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A command line a shell was handed, and what the run gave.
struct Recorded {
    std::string line;
    platform::ShellRun run;
};

// Another platform's services, passed through, except for their shells, which can record every line
// with its result (the lines a build or a click runs, to replay on their own) or answer from such a
// record without starting anything (to time what the program does besides).
class RecordingServices final : public platform::ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;

    // New shells record into `runs`.
    void record(std::vector<Recorded>& runs);
    // New shells answer with `runs`, in order and round again; a line that is not the one expected counts
    // as a miss.
    void answerFrom(const std::vector<Recorded>& runs);
    // New shells are the inner services' own.
    void passThrough();

    std::size_t misses() const { return misses_; }

    std::unique_ptr<platform::Shell> newShell() override;

private:
    friend class AnsweringShell;

    std::vector<Recorded>* recording_ = nullptr;
    const std::vector<Recorded>* answers_ = nullptr;
    std::size_t next_ = 0;
    std::size_t misses_ = 0;
};

} // namespace bench
