#include "about/OutsideText.h"

#include <QChar>
#include <QString>
#include <algorithm>

namespace OutsideText {
namespace {

// Characters that draw nothing of their own but break the line, steer the direction of what follows
// (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C) or otherwise change how the text around
// them shows.
bool unseen(char32_t character) {
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

std::string oneLine(std::string_view text, std::size_t limit) {
    std::u32string kept =
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU32String();
    kept.erase(std::remove_if(kept.begin(), kept.end(), unseen), kept.end());
    if (kept.size() > limit) {
        kept.resize(limit - 1);
        kept += U'…';
    }
    return QString::fromStdU32String(kept).toStdString();
}

} // namespace OutsideText
