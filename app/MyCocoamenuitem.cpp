/*
 * Each trigger hands Event_Action to App().clicked. A state of 1 makes the item checkable and
 * checked.
 */
#include "MyCocoamenuitem.h"

#include "App.h"

MyCocoamenuitem::MyCocoamenuitem(QObject* parent)
    : QAction(parent) {
    connect(this, &QAction::triggered, this, [this] { App().clicked([this] { Event_Action(); }); });
}

void MyCocoamenuitem::setState(int state) {
    setCheckable(state == 1);
    setChecked(state == 1);
}
