#pragma once

#include "GlobalDomainFiles.h"
#include "WatchedFolder.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

// The light or dark appearance of the application's own windows and menus.
namespace Appearance {

// Gives the application the dark palette, or the standard one.
void follow(bool dark);

} // namespace Appearance

// Watches the folder where the system keeps its appearance setting and tells the application when the
// appearance flips. Preferences are replaced by rename, so the folder is watched, not the file. The folder
// itself may be replaced too (a reset swaps the whole root, a folder is removed and made again, or made only
// later), so every folder from the root's parent down to it is watched as well, or, while the root's parent
// is missing, the nearest folder above it that exists: when one of them changes the watch is set up again on
// whatever now stands at those paths, and the appearance compared at once (not while the root is gone: a
// Mac that is not there has no appearance to follow).
// Each item takes its icon from the appearance of the moment it is made, so a build during which the
// appearance was written is followed by one more, however many writes came and whatever they left.
class AppearanceWatch final : public QObject {
    Q_OBJECT
public:
    // `preferencesFolder` lies inside `root`; neither needs to exist yet.
    AppearanceWatch(const std::filesystem::path& root, const std::filesystem::path& preferencesFolder);

private:
    void arm();
    // Rebuilds when the appearance is not the one last followed, or when it may have moved meanwhile.
    void check(bool movedMeanwhile = false);

    std::vector<std::filesystem::path> folders_; // from "/" down to the preferences folder
    std::size_t root_ = 0;                       // the root's place in folders_
    std::vector<WatchedFolder> watched_;         // a run of folders_, as they stood when last set up
    QString preferences_;                        // the preferences folder's name in watched_, if it is there
    QFileSystemWatcher watcher_;
    std::optional<GlobalDomainFiles> atBuildStart_;
    bool dark_;
};
