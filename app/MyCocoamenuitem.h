#pragma once

#include <QAction>
#include <cstdint>

// An item of the status menu: a menu action that carries the number its click is dispatched on.
class MyCocoamenuitem final : public QAction {
    Q_OBJECT
public:
    explicit MyCocoamenuitem(QObject* parent = nullptr);

    std::int64_t ID = 0; // 0: the item does nothing when chosen

    // The check mark, as a status menu keeps it: 1 marked, 0 not. An unmarked item shows no indicator.
    void setState(int state);
    int state() const { return isChecked() ? 1 : 0; }

    // The one click handler of the whole menu: runs the action that ID selects.
    void Event_Action();
};
