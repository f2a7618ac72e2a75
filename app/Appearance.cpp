#include "Appearance.h"

#include "App.h"
#include "MenuStyle.h"
#include "WatchProbe.h"
#include "platform/Services.h"

#include <QFile>
#include <QPalette>
#include <algorithm>
#include <chrono>
#include <optional>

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

// Every folder from "/" down to the preferences folder, the root taken as the folder it really is: a root
// that is a link is replaced beside the folder it points to.
std::vector<std::filesystem::path> foldersDownTo(const std::filesystem::path& root,
                                                 const std::filesystem::path& preferencesFolder) {
    std::error_code error;
    std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, error);
    if (error)
        realRoot = root;
    std::vector<std::filesystem::path> folders;
    std::filesystem::path folder;
    for (const std::filesystem::path& step : realRoot) {
        folder /= step;
        folders.push_back(folder);
    }
    for (const std::filesystem::path& step : preferencesFolder.lexically_relative(root)) {
        folder /= step;
        folders.push_back(folder);
    }
    return folders;
}

// A change is compared once the folders have been quiet this long (a removal or a reset comes as a burst),
// and never later than this after the first change, however busy the folders are.
constexpr std::chrono::milliseconds settleQuiet{200};
constexpr std::chrono::milliseconds settleAtMost{1000};
// How often a folder that cannot be watched is looked at.
constexpr std::chrono::milliseconds lookInterval{1000};

bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

AppearanceWatch::AppearanceWatch(const std::filesystem::path& root,
                                 const std::filesystem::path& preferencesFolder,
                                 std::function<bool()> macStands)
    : folders_(foldersDownTo(root, preferencesFolder))
    , macStands_(std::move(macStands))
    , dark_(platform::services().system().isDarkAppearance()) {
    const std::filesystem::path below = preferencesFolder.lexically_relative(root);
    root_ = folders_.size() - 1 - static_cast<std::size_t>(std::distance(below.begin(), below.end()));
    Appearance::follow(dark_);
    settle_.setSingleShot(true);
    look_.setInterval(lookInterval);
    connect(&settle_, &QTimer::timeout, this, [this] { App().guarded([this] { check(); }); });
    connect(&look_, &QTimer::timeout, this, [this] { App().guarded([this] { lookAgain(); }); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        App().guarded([&] {
            if (folder != preferences_) // a folder on the way: the one below it may have been replaced
                arm();
            changed();
        });
    });
    connect(&App(), &App::buildEnded, this, [this](AppearancesShown shown) {
        if (!shown.includes(!dark_))
            return;
        lastBuildMixed_ = true;
        changed();
    });
    arm();
}

void AppearanceWatch::arm() {
    // Paths are watched by what stands there when they are added, and a removed one is dropped: all are
    // taken off and the existing ones added again, from the root's parent down, or from the nearest folder
    // above it that exists, whose change tells when the next one is made again.
    const QStringList previous = watcher_.directories();
    if (!previous.isEmpty())
        watcher_.removePaths(previous);
    watched_.clear();
    preferences_.clear();
    std::size_t top = root_ > 0 ? root_ - 1 : 0;
    while (top > 0 && !isFolder(folders_[top]))
        --top;
    QStringList names;
    for (std::size_t each = top; each < folders_.size() && isFolder(folders_[each]); ++each) {
        WatchedFolder folder(folders_[each]);
        if (folder.name().isEmpty())
            break;
        names.append(folder.name());
        watched_.push_back(std::move(folder));
        if (each + 1 == folders_.size())
            preferences_ = names.back();
    }
    unwatched_.clear();
    std::string why;
    for (const QString& name : names.isEmpty() ? QStringList() : watcher_.addPaths(names)) {
        if (!isFolder(QFile::encodeName(name).toStdString()))
            continue; // gone meanwhile: the folder above it tells when it comes back
        unwatched_.append(name);
        why = WatchProbe::refusal(name).value_or("the system refused the watch");
    }
    if (unwatched_.isEmpty()) {
        look_.stop();
        return;
    }
    if (!look_.isActive())
        look_.start();
    if (!std::exchange(toldWhyUnwatched_, true))
        platform::services().messages().log(
            "Cannot watch " + QFile::encodeName(unwatched_.front()).toStdString() +
            " for appearance switches: " + why + "; looking at it every second until it can be watched");
}

void AppearanceWatch::lookAgain() {
    // Set up again only once every refused folder would be taken: each refused try costs a warning.
    if (std::none_of(unwatched_.begin(), unwatched_.end(),
                     [](const QString& name) { return WatchProbe::refusal(name).has_value(); }))
        arm();
    changed();
}

void AppearanceWatch::changed() {
    if (!settle_.isActive())
        unsettled_.start();
    const auto waited = std::chrono::milliseconds(unsettled_.elapsed());
    settle_.start(std::clamp(settleAtMost - waited, std::chrono::milliseconds(0), settleQuiet));
}

void AppearanceWatch::check() {
    if (!macStands_())
        return; // gone, going or not yet made: compared once it stands whole
    const bool dark = platform::services().system().isDarkAppearance();
    if (dark == dark_ && !lastBuildMixed_)
        return;
    lastBuildMixed_ = false;
    dark_ = dark;
    Appearance::follow(dark);
    App().Event_AppearanceChanged();
}
