#include "NamedIcons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace NamedIcons {
namespace {

QString folder = QStringLiteral(":/icons");
int reads = 0;

// The images are drawn at twice their design size, so they stay sharp on high-resolution displays.
constexpr qreal scale = 2.0;

Picture load(const char* name) {
    ++reads;
    QSvgRenderer svg(folder + u'/' + QLatin1String(name) + QStringLiteral(".svg"));
    if (!svg.isValid())
        return nullptr;
    auto image = std::make_shared<QImage>(svg.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    image->fill(Qt::transparent);
    QPainter painter(image.get());
    svg.render(&painter);
    painter.end();
    image->setDevicePixelRatio(scale);
    return image;
}

// The slot of one name: filled by the first lookup that yields a picture, never replaced after.
Picture cached(Picture& slot, const char* name) {
    if (!slot)
        slot = load(name);
    return slot;
}

} // namespace

#define ORVENIL_DEFINE_NAMED_ICON(name)                                                                      \
    Picture name() {                                                                                         \
        static Picture slot;                                                                                 \
        return cached(slot, #name);                                                                          \
    }
ORVENIL_NAMED_ICONS(ORVENIL_DEFINE_NAMED_ICON)
#undef ORVENIL_DEFINE_NAMED_ICON

void setFolder(const QString& newFolder) {
    folder = newFolder;
}

int lookups() {
    return reads;
}

} // namespace NamedIcons
