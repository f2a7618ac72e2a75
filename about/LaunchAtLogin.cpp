/*
 * Keeps the About window's check box and the user's login items in step. opening reads whether a
 * login item resolves to Orvenil.app, the mouse handlers set ClickByUser, and valueChanged acts
 * only while it is set, adding or removing the item through the platform's shared login-item list.
 * Each call opens that list afresh through loginItems.
 */
#include "about/LaunchAtLogin.h"

#include "commands/CommandRules.h"
#include "commands/Report.h"
#include "platform/RuntimeError.h"
#include "platform/Services.h"

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* bundleName = "Orvenil.app";
constexpr const char* displayName = "Launch Orvenil";
constexpr std::uint32_t noUserInteraction = 1; // kLSSharedFileListNoUserInteraction

std::unique_ptr<platform::SharedFileList> loginItems() {
    return platform::services().openSharedFileList(platform::SharedFileListKind::LoginItems);
}

// The first item, in list order, that resolves to a file named Orvenil.app; items that resolve to no
// file are passed over.
std::optional<platform::SharedFileListItem> programItem(platform::SharedFileList& list) {
    for (const platform::SharedFileListItem item : list.snapshot()) {
        const std::optional<std::filesystem::path> file = list.resolve(item, noUserInteraction);
        // The file name is matched with commands::sameWord, so the comparison follows that shared
        // rule rather than plain string equality.
        if (file && commands::sameWord(file->filename().string(), bundleName))
            return item;
    }
    return std::nullopt;
}

} // namespace

bool LaunchAtLogin::opening() {
    ClickByUser = false;
    return programItem(*loginItems()).has_value();
}

bool LaunchAtLogin::mouseDown() {
    ClickByUser = true;
    return false;
}

void LaunchAtLogin::mouseUp() {
    ClickByUser = true;
}

void LaunchAtLogin::valueChanged(bool ticked) {
    // A change made by the window's own code, such as the tick set at opening, finds ClickByUser
    // false and does nothing.
    if (!ClickByUser)
        return;
    if (ticked)
        add();
    else
        remove();
}

// Whether the bundle exists, or which one is running, is not looked at: the list has the last word.
void LaunchAtLogin::add() {
    const auto applications =
        platform::services().files().specialFolder(platform::SpecialFolder::Applications);
    // The throw ends the call before the list is opened, and the check box keeps its new tick.
    if (!applications)
        throw platform::RuntimeError("No Applications folder");
    const auto list = loginItems();
    list->insertBeforeFirst(displayName, *applications / bundleName);
    // lastError is read right after the insert; a nonzero code is shown as a number, and
    // ClickByUser is left as it was.
    if (const std::int32_t error = list->lastError(); error != 0) {
        commands::box("Failed: " + std::to_string(error));
        return;
    }
    ClickByUser = true;
    commands::box("Orvenil a été ajouté à vos éléments d'ouverture automatique.");
}

void LaunchAtLogin::remove() {
    const auto list = loginItems();
    const std::optional<platform::SharedFileListItem> item = programItem(*list);
    // When no item resolves to Orvenil.app, nothing is removed and no box is shown.
    if (!item)
        return;
    list->remove(*item);
    if (const std::int32_t error = list->lastError(); error != 0) {
        commands::box("Error: " + std::to_string(error));
        return;
    }
    ClickByUser = false;
    commands::box("Orvenil a été supprimé des éléments d'ouverture automatique.");
}
