#include "Appearance.h"

#include "App.h"
#include "MenuStyle.h"
#include "platform/Services.h"

#include <QPalette>

namespace Appearance {

void follow(bool dark) {
#ifdef Q_OS_MACOS
    (void)dark; // the system's own menus and windows follow it there
#else
    if (qobject_cast<MenuStyle*>(QApplication::style()) == nullptr)
        QApplication::setStyle(new MenuStyle);
    if (!dark) {
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2d), base(0x1e, 0x1e, 0x20), text(0xf0, 0xf0, 0xf0);
    const QColor disabled(0x80, 0x80, 0x80), highlight(0x0a, 0x64, 0xd8);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x4c, 0x9c, 0xff));
    // The bevel tones: lines and frames stay quiet on the dark ground.
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x54));
    palette.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x44));
    palette.setColor(QPalette::Mid, QColor(0x3a, 0x3a, 0x3e));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1a));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    QApplication::setPalette(palette);
#endif
}

} // namespace Appearance

AppearanceWatch::AppearanceWatch(const QString& preferencesFolder)
    : dark_(platform::services().system().isDarkAppearance()) {
    Appearance::follow(dark_);
    watcher_.addPath(preferencesFolder);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { App().guarded([this] { check(); }); });
}

void AppearanceWatch::check() {
    const bool dark = platform::services().system().isDarkAppearance();
    if (dark == dark_)
        return;
    dark_ = dark;
    Appearance::follow(dark);
    App().Event_AppearanceChanged();
}
