#pragma once

#include "platform/Services.h"

#include <string>
#include <vector>

namespace bench {

// Another platform's services, passed through, except that while recording every command line handed to
// one of its shells is written down first: the lines a build or a click runs, to replay on their own.
class RecordingServices final : public platform::Services {
public:
    explicit RecordingServices(platform::Services& inner)
        : inner_(inner) {}

    // Records into `lines` until stop().
    void record(std::vector<std::string>& lines) { lines_ = &lines; }
    void stop() { lines_ = nullptr; }

    std::unique_ptr<platform::Shell> newShell() override;
    std::unique_ptr<platform::SharedFileList> openSharedFileList(platform::SharedFileListKind kind) override {
        return inner_.openSharedFileList(kind);
    }
    std::shared_ptr<platform::ProcessInfo> processInfo() override { return inner_.processInfo(); }
    platform::Messages& messages() override { return inner_.messages(); }
    platform::FileSystem& files() override { return inner_.files(); }
    platform::Preferences& preferences() override { return inner_.preferences(); }
    platform::System& system() override { return inner_.system(); }
    platform::Pasteboard& pasteboard() override { return inner_.pasteboard(); }
    platform::Workspace& workspace() override { return inner_.workspace(); }
    platform::AppleScript& appleScript() override { return inner_.appleScript(); }
    platform::Http& http() override { return inner_.http(); }

private:
    platform::Services& inner_;
    std::vector<std::string>* lines_ = nullptr;
};

} // namespace bench
