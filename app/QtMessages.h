#pragma once

#include "platform/Messages.h"

// Message boxes and dialogs as real Qt dialogs. Log lines go to standard error; the platform normally sends
// them to the system log instead.
class QtMessages final : public platform::Messages {
public:
    void messageBox(const std::string& text) override;
    platform::DialogButton showDialog(const platform::Dialog& dialog) override;
    void log(const std::string& line) override;
};
