#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <filesystem>

// The light or dark appearance of the application's own windows and menus.
namespace Appearance {

// Gives the application the dark palette, or the standard one.
void follow(bool dark);

} // namespace Appearance

// Watches the folder where the system keeps its appearance setting and tells the application when the
// appearance flips. Preferences are replaced by rename, so the folder is watched, not the file. The folder
// itself may be replaced too (a reset swaps the whole root, a folder is removed and made again, or made only
// later), so every folder from the root's parent down to it is watched as well: when one of them changes the
// watch is set up again on whatever now stands at those paths, and the appearance compared at once.
class AppearanceWatch final : public QObject {
    Q_OBJECT
public:
    // `preferencesFolder` lies inside `root`; neither needs to exist yet.
    AppearanceWatch(const std::filesystem::path& root, const std::filesystem::path& preferencesFolder);

private:
    void arm();
    void check();

    QStringList folders_; // from the root's parent down to the preferences folder
    QFileSystemWatcher watcher_;
    bool dark_;
};
