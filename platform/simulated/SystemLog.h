#pragma once

#include "Layout.h"
#include "platform/Messages.h"

#include <filesystem>
#include <string>

namespace platform::simulated {

// The simulated Mac's system log: one file in the root's bookkeeping folder, each line appended under
// the root lock with its time and sender, so lines of concurrent writers never mix.
class SystemLog {
public:
    SystemLog(const Layout& layout, std::string sender);

    // Throws RuntimeError naming the file when it cannot be written.
    void append(const std::string& line);

    const std::filesystem::path& file() const { return file_; }

private:
    Layout layout_;
    std::string sender_;
    std::filesystem::path file_;
};

// Messages whose log lines go to the system log, while boxes and dialogs go to `dialogs`. A line the log
// cannot take goes to the standard error with the reason, as NSLog never fails its caller.
class SystemLogMessages final : public platform::Messages {
public:
    SystemLogMessages(platform::Messages& dialogs, SystemLog& log);

    void messageBox(const std::string& text) override { dialogs_.messageBox(text); }
    DialogButton showDialog(const Dialog& dialog) override { return dialogs_.showDialog(dialog); }
    void log(const std::string& line) override;

private:
    platform::Messages& dialogs_;
    SystemLog& log_;
};

} // namespace platform::simulated
