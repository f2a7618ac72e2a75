#include "Appearance.h"

#include "App.h"
#include "MenuStyle.h"
#include "platform/Services.h"

#include <QFileInfo>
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

namespace {

// The folders from the root's parent down to the preferences folder, the root taken as the folder it really
// is: a root that is a link is replaced beside the folder it points to.
QStringList foldersDownTo(const std::filesystem::path& root, const std::filesystem::path& preferencesFolder) {
    std::error_code error;
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        realRoot = root;
    QStringList folders{QString::fromStdString(realRoot.parent_path().string())};
    std::filesystem::path folder = realRoot;
    folders.append(QString::fromStdString(folder.string()));
    for (const std::filesystem::path& step : preferencesFolder.lexically_relative(root)) {
        folder /= step;
        folders.append(QString::fromStdString(folder.string()));
    }
    return folders;
}

} // namespace

AppearanceWatch::AppearanceWatch(const std::filesystem::path& root,
                                 const std::filesystem::path& preferencesFolder)
    : folders_(foldersDownTo(root, preferencesFolder))
    , dark_(platform::services().system().isDarkAppearance()) {
    Appearance::follow(dark_);
    arm();
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        App().guarded([&] {
            if (folder != folders_.back()) // a folder on the way: the one below it may have been replaced
                arm();
            check();
        });
    });
}

void AppearanceWatch::arm() {
    // Paths are watched by what stands there when they are added, and a removed one is dropped: all are
    // taken off and the existing ones added again.
    const QStringList watched = watcher_.directories();
    if (!watched.isEmpty())
        watcher_.removePaths(watched);
    QStringList existing;
    for (const QString& folder : folders_) {
        if (!QFileInfo(folder).isDir())
            break; // nothing below it can exist: its creation is what the last one watched tells
        existing.append(folder);
    }
    if (!existing.isEmpty())
        watcher_.addPaths(existing);
}

void AppearanceWatch::check() {
    const bool dark = platform::services().system().isDarkAppearance();
    if (dark == dark_)
        return;
    dark_ = dark;
    Appearance::follow(dark);
    App().Event_AppearanceChanged();
}
