#include "app/AppFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

const QString kSongti = QStringLiteral("宋体");

void mapSongtiOnce()
{
    if (!QFont::substitutes(kSongti).isEmpty() || QFontDatabase::hasFamily(kSongti))
        return;
    QFont::insertSubstitutions(kSongti, {QStringLiteral("Noto Serif CJK SC"),
                                         QStringLiteral("Noto Sans CJK SC"),
                                         QStringLiteral("AR PL UMing CN")});
}

} // namespace

QFont songti(int pixelSize)
{
    mapSongtiOnce();
    QFont font(kSongti);
    font.setPixelSize(pixelSize);
    return font;
}
