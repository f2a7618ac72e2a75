/*
 * Turns cached named pictures into menu and status icons. set inverts a copy under the dark
 * appearance; setAsLoaded and statusIcon use the picture unchanged.
 */
#include "MenuIcon.h"

#include "platform/RuntimeError.h"
#include "platform/Services.h"

#include <QAction>
#include <QPixmap>

namespace MenuIcon {
namespace {

QIcon iconOf(const QImage* picture) {
    // A null picture gives an empty QIcon, so setAsLoaded and statusIcon accept a missing picture.
    return picture == nullptr ? QIcon() : QIcon(QPixmap::fromImage(*picture));
}

} // namespace

bool set(QAction& item, const NamedIcons::Picture& picture) {
    // The appearance is asked on every call, so a change of appearance shows at the next call.
    if (!platform::services().system().isDarkAppearance()) {
        setAsLoaded(item, picture);
        return false;
    }
    if (!picture)
        throw platform::RuntimeError("Cannot invert a missing picture (nil object)");
    QImage inverted = picture->copy(); // the cached picture stays as loaded
    inverted.invertPixels(QImage::InvertRgb);
    item.setIcon(iconOf(&inverted));
    return true;
}

void setAsLoaded(QAction& item, const NamedIcons::Picture& picture) {
    item.setIcon(iconOf(picture.get()));
}

QIcon statusIcon(const NamedIcons::Picture& picture) {
    QIcon icon = iconOf(picture.get());
    icon.setIsMask(true);
    return icon;
}

} // namespace MenuIcon
