/*
 * Writes one tiny SVG for every named icon into a temporary folder and points NamedIcons at that
 * folder, so the tests need none of the artwork.
 */
#include "TinyIcons.h"

#include "appcore/NamedIcons.h"

#include <QFile>

namespace apptest {
namespace {

// Expands the icon list into one string literal per icon, in list order, so the index in SetUp
// follows that order.
#define ORVENIL_NAME_OF_ICON(name) #name,
constexpr const char* names[] = {ORVENIL_NAMED_ICONS(ORVENIL_NAME_OF_ICON)};
#undef ORVENIL_NAME_OF_ICON

// fileOf is static, so the folder SetUp creates is kept at file scope for it to read.
QString folderPath;

} // namespace

void TinyIcons::SetUp() {
    ASSERT_TRUE(folder_.isValid());
    folderPath = folder_.path();
    // The red channel comes from the index: the first name gets 10, the second 15 and the third
    // 20.
    int index = 0;
    for (const char* name : names) {
        // Green is 128 in every picture and 127 in every inverted one; red tells the names apart.
        const QString svg = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'>"
                                           "<rect width='4' height='3' fill='rgb(%1,128,200)'/></svg>")
                                .arg(10 + 5 * index++);
        QFile file(fileOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(svg.toUtf8());
    }
    // Runs only after every file is written, because a failed ASSERT returns from SetUp before
    // this line.
    NamedIcons::setFolder(folderPath);
}

QString TinyIcons::fileOf(const char* name) {
    return folderPath + u'/' + QLatin1String(name) + QStringLiteral(".svg");
}

} // namespace apptest
