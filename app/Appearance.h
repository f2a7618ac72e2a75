#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

// The light or dark appearance of the application's own windows and menus.
namespace Appearance {

// Gives the application the dark palette, or the standard one.
void follow(bool dark);

} // namespace Appearance

// Watches the folder where the system keeps its appearance setting and tells the application when the
// appearance flips. Preferences are replaced by rename, so the folder is watched, not the file.
class AppearanceWatch final : public QObject {
    Q_OBJECT
public:
    explicit AppearanceWatch(const QString& preferencesFolder);

private:
    void check();

    QFileSystemWatcher watcher_;
    bool dark_;
};
