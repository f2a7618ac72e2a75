#pragma once

#include "Layout.h"
#include "platform/SharedFileList.h"

namespace platform::simulated {

// A recent-items or login-items list of the state, opened afresh for each use. An item stands for an
// entry by what it holds, so an item of an older snapshot still finds its entry after the list changed,
// or finds none once the entry is gone. While the state's loginItemsError is not 0, every insertion and
// removal of a login item changes nothing and answers that error. When the root cannot be read or written,
// a snapshot is empty, nothing resolves, and an insertion or removal answers ioErr (-36), the reason going
// to the system log, as LaunchServices answers an I/O failure.
class SimulatedSharedFileList final : public platform::SharedFileList {
public:
    SimulatedSharedFileList(const Layout& layout, SharedFileListKind kind);

    std::vector<SharedFileListItem> snapshot() override;
    // Removes the first entry the item stands for; fnfErr (-43) when there is none.
    void remove(SharedFileListItem item) override;
    // The file must exist in the root; fnfErr (-43) and nothing inserted otherwise. A file already in the
    // list moves to the front, as LaunchServices moves it. Answers 0, no item, when nothing was inserted.
    SharedFileListItem insertBeforeFirst(const std::string& displayName,
                                         const std::filesystem::path& file) override;
    // The file in the root, when the entry names one that exists.
    std::optional<std::filesystem::path> resolve(SharedFileListItem item, std::uint32_t flags) override;
    std::int32_t lastError() const override { return lastError_; }

private:
    Layout layout_;
    SharedFileListKind kind_;
    std::int32_t lastError_ = 0;
};

} // namespace platform::simulated
