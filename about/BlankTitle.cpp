#include "BlankTitle.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace {

#if QT_CONFIG(xcb)
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}
#endif

// Says the empty title again, over what the platform said, once the native window exists.
void tell([[maybe_unused]] const QWidget& window) {
#if QT_CONFIG(xcb) // the other platforms show an empty title as it is
    // Only windows of the X11 platform itself: others (offscreen) may answer for X11 with no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr || window.internalWinId() == 0 || !window.windowTitle().isEmpty())
        return;
    xcb_connection_t* connection = x11->connection();
    // WM_NAME is already the title itself; _NET_WM_NAME, which window managers read first, is not.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.internalWinId()),
                        atom(connection, "_NET_WM_NAME"), atom(connection, "UTF8_STRING"), 8, 0, "");
    xcb_flush(connection);
#endif
}

} // namespace

BlankTitle::BlankTitle(QWidget& window)
    : QObject(&window) {
    window.installEventFilter(this);
}

void BlankTitle::keep(QWidget& window) {
    window.setWindowTitle(QString());
    new BlankTitle(window);
    tell(window);
}

bool BlankTitle::eventFilter(QObject* watched, QEvent* event) {
    // The platform says the title when it makes the native window and whenever the title is set again.
    if (event->type() == QEvent::WinIdChange || event->type() == QEvent::WindowTitleChange)
        tell(*static_cast<QWidget*>(watched));
    return false;
}
