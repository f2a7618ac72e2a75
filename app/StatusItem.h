#pragma once

#include <QSystemTrayIcon>

// The status item: an icon in the system tray (on macOS, Qt's tray icon is an NSStatusItem) whose menu (its
// context menu, not owned) opens on a click.
class StatusItem final : public QSystemTrayIcon {
    Q_OBJECT
public:
    explicit StatusItem(const QIcon& icon);
    ~StatusItem() override;
};
