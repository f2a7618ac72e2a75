/*
 * Implements the fake platform services declared in FakeServices.h: each records its calls in
 * public fields and answers from fields the test has preset. Most calls throw a RuntimeError
 * through throwIfSet when the fake's failure string is non-empty. ScriptedShells hands out
 * ScriptedShell objects that share its script and its logs of lines and object numbers.
 * FakeServices::openSharedFileList wraps one FakeFileList from fileLists in a FakeSharedFileList,
 * whose item handles are indexes into that list's files.
 */
#include "FakeServices.h"

#include "platform/RuntimeError.h"

#include <algorithm>

namespace fakes {
namespace {

// Holds references to its owner and the shared script. It therefore sees script entries added
// after it was made, and it must not outlive the ScriptedShells that created it.
class ScriptedShell final : public platform::Shell {
public:
    ScriptedShell(ScriptedShells& owner, std::size_t object,
                  const std::map<std::string, platform::ShellRun>& script)
        : owner_(owner)
        , object_(object)
        , script_(script) {}

    // The line and the object number are recorded before the lookup, so unscripted lines are
    // logged too and answer a default ShellRun.
    platform::ShellRun run(const std::string& commandLine) override {
        owner_.lines.push_back(commandLine);
        owner_.objectOfLine.push_back(object_);
        const auto found = script_.find(commandLine);
        return found == script_.end() ? platform::ShellRun{} : found->second;
    }

private:
    ScriptedShells& owner_;
    std::size_t object_;
    const std::map<std::string, platform::ShellRun>& script_;
};

class FakeSharedFileList final : public platform::SharedFileList {
public:
    explicit FakeSharedFileList(FakeFileList& list)
        : list_(list) {}

    // Handles are positions at the time of the snapshot, so three files give {0, 1, 2}. After
    // remove(0) the files shift, and handle 1 from that snapshot then names the file that was
    // third.
    std::vector<platform::SharedFileListItem> snapshot() override {
        std::vector<platform::SharedFileListItem> items(list_.files.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i] = i;
        return items;
    }

    // Every call counts a removal and first sets lastError to -43. Only an in-range item that is
    // not stuck is erased, and only then does lastError return to 0.
    void remove(platform::SharedFileListItem item) override {
        ++list_.removals;
        lastError_ = -43; // fnfErr
        if (item >= list_.files.size() || list_.stuck.contains(list_.files[item]))
            return;
        list_.files.erase(list_.files.begin() + static_cast<std::ptrdiff_t>(item));
        lastError_ = 0;
    }

    // The display name is recorded even when insertError refuses the insertion. Handle 0 is
    // returned either way, and on success it names the new first item.
    platform::SharedFileListItem insertBeforeFirst(const std::string& displayName,
                                                   const std::filesystem::path& file) override {
        list_.insertedNames.push_back(displayName);
        lastError_ = list_.insertError;
        if (lastError_ == 0)
            list_.files.insert(list_.files.begin(), file);
        return 0;
    }

    // The flags are recorded before the range check, so a failed resolution still shows what it
    // was asked with.
    std::optional<std::filesystem::path> resolve(platform::SharedFileListItem item,
                                                 std::uint32_t flags) override {
        list_.resolveFlags.insert(flags);
        if (item >= list_.files.size() || list_.unresolvable.contains(list_.files[item]))
            return std::nullopt;
        return list_.files[item];
    }

    std::int32_t lastError() const override { return lastError_; }

private:
    FakeFileList& list_;
    std::int32_t lastError_ = 0;
};

// An empty message means that no failure is configured.
void throwIfSet(const std::string& message) {
    if (!message.empty())
        throw platform::RuntimeError(message, 1);
}

} // namespace

void ScriptedShells::answer(const std::string& line, std::int64_t status, std::string output) {
    // The status also fills the third field, so a scripted run's error code equals its status;
    // answerRun sets them apart.
    script_[line] = platform::ShellRun{status, std::move(output), status};
}

std::unique_ptr<platform::Shell> ScriptedShells::create() {
    // Only the object numbered failingObject_ fails. For example, failNextCreation("x", 1) with
    // none created lets object 0 through and throws on the next call. The counter is not advanced
    // on failure, so the call after that gets object 1.
    if (creationFailure_ && objectsCreated == failingObject_) {
        // The failure is cleared as it is taken, so it fires once.
        const std::string message = *std::exchange(creationFailure_, std::nullopt);
        throw platform::RuntimeError(message, 2);
    }
    return std::make_unique<ScriptedShell>(*this, objectsCreated++, script_);
}

void FakeMessages::messageBox(const std::string& text) {
    // The box is recorded before whileShown runs, so the callback can already see it in shown.
    shown.push_back({Channel::Box, text});
    if (whileShown)
        whileShown();
}

platform::DialogButton FakeMessages::showDialog(const platform::Dialog& dialog) {
    dialogs.push_back(dialog);
    shown.push_back({Channel::Dialog, dialog.message});
    if (whileShown)
        whileShown();
    // Queued answers are consumed in order; once none are left, every dialog answers Action.
    if (answers.empty())
        return platform::DialogButton::Action;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::filesystem::path> FakeFileSystem::specialFolder(platform::SpecialFolder folder) {
    throwIfSet(throwOnAccess);
    const auto found = folders.find(folder);
    if (found == folders.end())
        return std::nullopt;
    return found->second;
}

void FakeFileSystem::setVisible(const std::filesystem::path& path, bool visible) {
    throwIfSet(throwOnAccess);
    if (visible)
        hidden.erase(path);
    else
        hidden.insert(path);
}

// Only direct children count: an item two levels down has a different parent_path and is left out.
std::vector<std::filesystem::path> FakeFileSystem::entries(const std::filesystem::path& folder) {
    throwIfSet(throwOnAccess);
    std::vector<std::filesystem::path> inside;
    for (const auto& item : items)
        if (item.parent_path() == folder)
            inside.push_back(item);
    return inside;
}

bool FakeFileSystem::remove(const std::filesystem::path& path) {
    throwIfSet(throwOnAccess);
    // A configured error is raised before existence is checked, so it fires even for a path that
    // was never added.
    if (const auto error = removeErrors.find(path); error != removeErrors.end())
        throwIfSet(error->second);
    if (undeletable.contains(path) || !items.contains(path))
        return false;
    // Removes the path and everything beneath it. Removing /T/d takes /T/d (relative ".") and
    // /T/d/b.txt, but keeps /T/e, whose relative path begins with "..".
    std::erase_if(items, [&](const auto& item) {
        const auto relative = item.lexically_relative(path);
        return !relative.empty() && *relative.begin() != "..";
    });
    removed.push_back(path);
    return true;
}

std::optional<platform::PreferenceValue> FakePreferences::copyAppValue(const std::string& key,
                                                                       const std::string& domain) {
    throwIfSet(throwOnAccess);
    // The maps are keyed domain first, so the arguments are swapped into (domain, key).
    const auto found = appValues.find({domain, key});
    if (found == appValues.end())
        return std::nullopt;
    return found->second;
}

std::optional<platform::PreferenceValue> FakePreferences::copyCurrentHostValue(const std::string& key,
                                                                               const std::string& domain) {
    throwIfSet(throwOnAccess);
    const auto found = currentHostValues.find({domain, key});
    if (found == currentHostValues.end())
        return std::nullopt;
    return found->second;
}

std::string FakeSystem::environmentVariable(const std::string& name) {
    const auto found = environment.find(name);
    // An unset variable answers an empty string, the same answer as one set to empty.
    return found == environment.end() ? std::string() : found->second;
}

std::shared_ptr<platform::Activity> FakeProcessInfo::beginActivity(std::uint64_t options,
                                                                   const std::string& reason) {
    // A configured failure throws before anything is recorded, so begun only lists activities that
    // started.
    throwIfSet(failure);
    begun.push_back({options, reason});
    // The id is the count after recording, so the first activity gets 1 and the second 2.
    return std::make_shared<platform::Activity>(platform::Activity{begun.size()});
}

void FakeProcessInfo::endActivity(const platform::Activity& activity) {
    throwIfSet(failure);
    ended.push_back(activity.id);
}

std::vector<platform::RunningApplication> FakeWorkspace::runningApplications() {
    throwIfSet(listFailure);
    return running;
}

bool FakeWorkspace::hide(std::int64_t processIdentifier) {
    // The request is recorded before the failure check, so refused hides also appear in
    // hideRequests.
    hideRequests.push_back(processIdentifier);
    if (hideFailures.contains(processIdentifier))
        throw platform::RuntimeError("hide refused", 4);
    // Every running entry with that identifier is marked hidden, and the call answers true even
    // when none matches.
    for (auto& application : running)
        if (application.processIdentifier == processIdentifier)
            application.hidden = true;
    return true;
}

std::optional<std::string> FakeAppleScript::execute(const std::string& source,
                                                    platform::AppleScriptErrorInfo& error) {
    sources.push_back(source);
    // A throwing source takes precedence over one that has a failure entry. Any other source
    // succeeds with an empty result.
    if (throwing.contains(source))
        throw platform::RuntimeError("script raised", 3);
    if (const auto failure = failures.find(source); failure != failures.end()) {
        error = failure->second;
        return std::nullopt;
    }
    return std::string();
}

std::string FakeHttp::get(const std::string& url, std::chrono::seconds timeout) {
    // The request is recorded before failure is raised, so failed GETs appear in requests too.
    requests.push_back({url, timeout});
    throwIfSet(failure);
    return body;
}

FakeServices::FakeServices() = default;

std::unique_ptr<platform::SharedFileList>
FakeServices::openSharedFileList(platform::SharedFileListKind kind) {
    listsOpened.push_back(kind);
    // operator[] creates an empty list for a kind not set up. The reference to that element stays
    // valid while other kinds are added, since std::map does not move its elements.
    return std::make_unique<FakeSharedFileList>(fileLists[kind]);
}

} // namespace fakes
