#pragma once

#include <QProxyStyle>

// Fusion, with the check mark of a marked menu item drawn beside its icon, as a status menu shows it
// (Fusion alone only frames the icon).
class MenuStyle final : public QProxyStyle {
    Q_OBJECT
public:
    MenuStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
