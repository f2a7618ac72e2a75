#pragma once

#include <QObject>

class QWidget;

// Keeps a window's empty title empty for the window system too. Qt on X11 never tells the window manager
// an empty title: it sends the application's name in its place, so the title bar would read "Orvenil".
// A title that is not empty is left as the platform says it.
class BlankTitle final : public QObject {
    Q_OBJECT
public:
    // Empties the window's title and keeps it so; the hook is owned by the window.
    static void keep(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit BlankTitle(QWidget& window);
};
