#pragma once

#include "appcore/NamedIcons.h"

#include <QIcon>

class QAction;

// How a named icon becomes a menu item's image.
namespace MenuIcon {

// The menu-icon rule: the picture as loaded in the light appearance, a new colour-inverted copy in the dark
// one, the appearance being asked anew at each call. Answers whether that was the dark one. A missing picture
// under the dark appearance raises a RuntimeError, as inverting nothing does.
bool set(QAction& item, const NamedIcons::Picture& picture);

// The picture as loaded, whatever the appearance (the item that starts Brastel).
void setAsLoaded(QAction& item, const NamedIcons::Picture& picture);

// The status item's image: a template (mask) image that the system tints; never inverted.
QIcon statusIcon(const NamedIcons::Picture& picture);

} // namespace MenuIcon
