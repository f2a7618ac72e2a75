#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

class QWidget;

// The mouse events of one control, handed to a window's handlers as they arrive. Each handler runs behind
// the application's guard (AppCore::guarded), so no error leaves the event loop's hands.
class MouseEvents final : public QObject {
    Q_OBJECT
public:
    // The hook of this control, installed on first use and owned by the control.
    static MouseEvents& of(QWidget& control);

    // A button went down at (x, y) in the control; true claims the press, so the control never sees it.
    std::function<bool(std::int64_t x, std::int64_t y)> down;
    // A button went up at (x, y) in the control.
    std::function<void(std::int64_t x, std::int64_t y)> up;
    // The pointer entered or left the control.
    std::function<void()> enter;
    std::function<void()> exit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MouseEvents(QWidget& control);
};
