/*
 * Attaches one event filter to a control and hands it the control's button presses, releases,
 * enters and leaves. The filter passes each event to whichever handler the window has set, each
 * behind AppCore's guard. The filter is found again by its object name.
 */
#include "MouseEvents.h"

#include "appcore/AppCore.h"

#include <QMouseEvent>
#include <QWidget>

MouseEvents::MouseEvents(QWidget& control)
    : QObject(&control) {
    setObjectName(QStringLiteral("MouseEvents"));
    control.installEventFilter(this);
}

MouseEvents& MouseEvents::of(QWidget& control) {
    // Finding the existing child by name keeps a second call from installing a second filter,
    // which would run every handler twice.
    if (auto* hook =
            control.findChild<MouseEvents*>(QStringLiteral("MouseEvents"), Qt::FindDirectChildrenOnly))
        return *hook;
    return *new MouseEvents(control);
}

bool MouseEvents::eventFilter(QObject*, QEvent* event) {
    const auto at = [event] { return static_cast<QMouseEvent*>(event)->position().toPoint(); };
    // Stays false when no down handler is set or the guarded handler throws, so the control still
    // gets the press.
    bool claimed = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (down)
            AppCore::running().guarded([&] { claimed = down(at().x(), at().y()); });
        break;
    case QEvent::MouseButtonRelease:
        if (up)
            AppCore::running().guarded([&] { up(at().x(), at().y()); });
        break;
    case QEvent::Enter:
        if (enter)
            AppCore::running().guarded(enter);
        break;
    case QEvent::Leave:
        if (exit)
            AppCore::running().guarded(exit);
        break;
    default:
        break;
    }
    return claimed;
}
