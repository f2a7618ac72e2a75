#include "RecordingServices.h"

namespace bench {
namespace {

class RecordingShell final : public platform::Shell {
public:
    RecordingShell(std::unique_ptr<platform::Shell> inner, std::vector<std::string>& lines)
        : inner_(std::move(inner))
        , lines_(lines) {}

    platform::ShellRun run(const std::string& commandLine) override {
        lines_.push_back(commandLine);
        return inner_->run(commandLine);
    }

private:
    std::unique_ptr<platform::Shell> inner_;
    std::vector<std::string>& lines_;
};

} // namespace

std::unique_ptr<platform::Shell> RecordingServices::newShell() {
    std::unique_ptr<platform::Shell> shell = inner_.newShell();
    if (lines_ == nullptr)
        return shell;
    return std::make_unique<RecordingShell>(std::move(shell), *lines_);
}

} // namespace bench
