#include "SimulatedSharedFileList.h"

#include "RootItem.h"
#include "RootPaths.h"
#include "ServiceFailure.h"
#include "StateStore.h"
#include "platform/RuntimeError.h"

#include <algorithm>

namespace platform::simulated {
namespace {

constexpr std::int32_t fnfErr = -43;

std::vector<SharedFileEntry>& entriesOf(State& state, SharedFileListKind kind) {
    switch (kind) {
    case SharedFileListKind::RecentApplications:
        return state.recentApplications;
    case SharedFileListKind::RecentDocuments:
        return state.recentDocuments;
    case SharedFileListKind::RecentServers:
        return state.recentServers;
    case SharedFileListKind::LoginItems:
        return state.loginItems;
    }
    throw RuntimeError("No shared file list of kind " + std::to_string(static_cast<int>(kind)), -50);
}

// What `simmac set login-items-error` makes every change of the login items answer; 0 for the others.
std::int32_t refusal(const State& state, SharedFileListKind kind) {
    return kind == SharedFileListKind::LoginItems ? state.loginItemsError : 0;
}

// FNV-1a over the name, a separator and the path.
SharedFileListItem itemOf(const SharedFileEntry& entry) {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](char c) { hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull; };
    std::for_each(entry.name.begin(), entry.name.end(), mix);
    mix('\0');
    std::for_each(entry.path.begin(), entry.path.end(), mix);
    return hash;
}

} // namespace

SimulatedSharedFileList::SimulatedSharedFileList(const Layout& layout, SharedFileListKind kind)
    : layout_(layout)
    , kind_(kind) {}

std::vector<SharedFileListItem> SimulatedSharedFileList::snapshot() {
    return answerOrFail("LSSharedFileListCopySnapshot", {}, [&] {
        State state = StateStore(layout_).load();
        std::vector<SharedFileListItem> items;
        for (const SharedFileEntry& entry : entriesOf(state, kind_))
            items.push_back(itemOf(entry));
        return items;
    });
}

void SimulatedSharedFileList::remove(SharedFileListItem item) {
    lastError_ = answerOrFail("LSSharedFileListItemRemove", ioErr, [&]() -> std::int32_t {
        bool removed = false;
        std::int32_t refused = 0;
        StateStore(layout_).update([&](State& state) {
            if ((refused = refusal(state, kind_)) != 0)
                return;
            std::vector<SharedFileEntry>& entries = entriesOf(state, kind_);
            const auto found =
                std::find_if(entries.begin(), entries.end(),
                             [&](const SharedFileEntry& entry) { return itemOf(entry) == item; });
            if (found != entries.end()) {
                entries.erase(found);
                removed = true;
            }
        });
        return refused != 0 ? refused : removed ? 0 : fnfErr;
    });
}

SharedFileListItem SimulatedSharedFileList::insertBeforeFirst(const std::string& displayName,
                                                              const std::filesystem::path& file) {
    SharedFileListItem inserted = 0;
    lastError_ = answerOrFail("LSSharedFileListInsertItemURL", ioErr, [&]() -> std::int32_t {
        const std::optional<std::string> macPath = macPathOf(layout_, file);
        if (!macPath || !typeInRoot(layout_, layout_.fromMacPath(*macPath)))
            return fnfErr;
        const SharedFileEntry entry{displayName, *macPath};
        std::int32_t refused = 0;
        StateStore(layout_).update([&](State& state) {
            if ((refused = refusal(state, kind_)) != 0)
                return;
            std::vector<SharedFileEntry>& entries = entriesOf(state, kind_);
            // A file already in the list is moved to the new place under the new name, never listed twice.
            std::erase_if(entries, [&](const SharedFileEntry& each) { return each.path == entry.path; });
            entries.insert(entries.begin(), entry);
        });
        if (refused == 0)
            inserted = itemOf(entry);
        return refused;
    });
    return inserted;
}

std::optional<std::filesystem::path> SimulatedSharedFileList::resolve(SharedFileListItem item,
                                                                      std::uint32_t) {
    return answerOrFail(
        "LSSharedFileListItemResolve", std::nullopt, [&]() -> std::optional<std::filesystem::path> {
            State state = StateStore(layout_).load();
            const std::vector<SharedFileEntry>& entries = entriesOf(state, kind_);
            const auto found =
                std::find_if(entries.begin(), entries.end(),
                             [&](const SharedFileEntry& entry) { return itemOf(entry) == item; });
            // Servers are URLs, not files.
            if (found == entries.end() || !found->path.starts_with("/"))
                return std::nullopt;
            const std::filesystem::path file = layout_.fromMacPath(found->path);
            if (!typeInRoot(layout_, file))
                return std::nullopt;
            return file;
        });
}

} // namespace platform::simulated
