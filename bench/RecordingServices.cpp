#include "RecordingServices.h"

namespace bench {
namespace {

class RecordingShell final : public platform::Shell {
public:
    RecordingShell(std::unique_ptr<platform::Shell> inner, std::vector<Recorded>& runs)
        : inner_(std::move(inner))
        , runs_(runs) {}

    platform::ShellRun run(const std::string& commandLine) override {
        platform::ShellRun result = inner_->run(commandLine);
        runs_.push_back({commandLine, result});
        return result;
    }

private:
    std::unique_ptr<platform::Shell> inner_;
    std::vector<Recorded>& runs_;
};

} // namespace

class AnsweringShell final : public platform::Shell {
public:
    explicit AnsweringShell(RecordingServices& services)
        : services_(services) {}

    platform::ShellRun run(const std::string& commandLine) override {
        const std::vector<Recorded>& answers = *services_.answers_;
        const Recorded& answer = answers[services_.next_++ % answers.size()];
        if (answer.line != commandLine)
            ++services_.misses_;
        return answer.run;
    }

private:
    RecordingServices& services_;
};

void RecordingServices::record(std::vector<Recorded>& runs) {
    passThrough();
    recording_ = &runs;
}

void RecordingServices::answerFrom(const std::vector<Recorded>& runs) {
    passThrough();
    answers_ = &runs;
    next_ = 0;
}

void RecordingServices::passThrough() {
    recording_ = nullptr;
    answers_ = nullptr;
}

std::unique_ptr<platform::Shell> RecordingServices::newShell() {
    if (answers_ != nullptr && !answers_->empty())
        return std::make_unique<AnsweringShell>(*this);
    std::unique_ptr<platform::Shell> shell = ForwardingServices::newShell();
    if (recording_ == nullptr)
        return shell;
    return std::make_unique<RecordingShell>(std::move(shell), *recording_);
}

} // namespace bench
