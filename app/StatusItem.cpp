#include "StatusItem.h"

#include <QCursor>
#include <QMenu>

StatusItem::StatusItem(const QIcon& icon)
    : QSystemTrayIcon(icon) {
#ifndef Q_OS_MACOS
    // A status item opens its menu on a left click too; other trays only do so on a right click.
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        if (reason == Trigger && contextMenu() != nullptr)
            contextMenu()->popup(QCursor::pos());
    });
#endif
    show();
}

StatusItem::~StatusItem() {
    hide(); // a replaced item must leave the tray, so exactly one stays
}
